// Stored settings: the input is settings.json in a scratch data dir; UserSettings::open
// reads it. A readable record must load exactly what it holds (the last of repeated keys
// wins) and survive a set/flush/reopen round trip; a corrupt one must be kept aside byte
// for byte and give an empty record that can still be saved.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <rapidjson/document.h>

#include "FuzzSupport.h"
#include "platform/engine/UserSettings.h"

namespace {

struct Stored {
    bool isInt = true;
    int i = 0;
    std::string s;
};

// What the file holds when it is a valid record, or nullopt when it is corrupt.
std::optional<std::map<std::string, Stored>> expectedRecord(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return std::nullopt;
    std::map<std::string, Stored> out;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        Stored v;
        if (it->value.IsInt()) {
            v.i = it->value.GetInt();
        } else if (it->value.IsString()) {
            v.isInt = false;
            v.s.assign(it->value.GetString(), it->value.GetStringLength());
        } else {
            return std::nullopt;
        }
        out[std::string(it->name.GetString(), it->name.GetStringLength())] = v;
    }
    return out;
}

void checkHolds(const engine::UserSettings& settings, const std::map<std::string, Stored>& record,
                const char* when) {
    for (const auto& [key, v] : record) {
        FUZZ_CHECK(settings.hasKey(key), "%s: key \"%s\" missing", when, key.c_str());
        if (v.isInt) {
            FUZZ_CHECK(settings.getIntegerForKey(key, v.i ^ 1) == v.i, "%s: \"%s\" is not %d", when, key.c_str(),
                       v.i);
            FUZZ_CHECK(settings.getStringForKey(key, "x") == std::to_string(v.i), "%s: \"%s\" as text", when,
                       key.c_str());
        } else {
            FUZZ_CHECK(settings.getStringForKey(key, v.s + "x") == v.s, "%s: \"%s\" string changed", when,
                       key.c_str());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchDir dir;
    static const bool ready = [] {
        fuzz::quietLog();
        // Deeper nesting than the fuzzer's input size reaches: corrupt, not a stack overflow.
        fuzz::writeFile(dir.path() + "/settings.json", "{\"k\":" + std::string(1 << 20, '['));
        engine::UserSettings::getInstance().open(dir.path());
        FUZZ_CHECK(std::filesystem::exists(dir.path() + "/settings.json.corrupt"), "deeply nested file not set aside");
        return true;
    }();
    (void)ready;
    dir.clean();

    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string file = dir.path() + "/settings.json";
    fuzz::writeFile(file, text);

    auto& settings = engine::UserSettings::getInstance();
    settings.open(dir.path());
    FUZZ_CHECK(settings.path() == file, "path %s", settings.path().c_str());

    auto record = expectedRecord(text);
    if (record) {
        checkHolds(settings, *record, "open");
        FUZZ_CHECK(fuzz::readFile(file) == text, "opening changed the file");
    } else {
        FUZZ_CHECK(!std::filesystem::exists(file), "corrupt file left in place");
        FUZZ_CHECK(fuzz::readFile(file + ".corrupt") == text, "corrupt file not kept aside as it was");
        FUZZ_CHECK(!settings.hasKey("unlockValue") && settings.getIntegerForKey("unlockValue", 1) == 1,
                   "corrupt record gave values");
        record.emplace();
    }

    // Writes that a game makes, with keys and values taken from the input itself.
    const std::string half = text.substr(0, text.size() / 2);
    (*record)["unlockValue"] = Stored{true, static_cast<int>(size), ""};
    (*record)["StarValues"] = Stored{false, 0, text};
    (*record)[half] = Stored{false, 0, half};
    settings.setIntegerForKey("unlockValue", static_cast<int>(size));
    settings.setStringForKey("StarValues", text);
    settings.setStringForKey(half, half);
    checkHolds(settings, *record, "set");

    FUZZ_CHECK(settings.flush(), "flush failed");
    FUZZ_CHECK(!std::filesystem::exists(file + ".tmp"), "temporary file left behind");
    settings.clear();
    settings.open(dir.path());
    const bool wasCorrupt = !expectedRecord(text);
    FUZZ_CHECK(!std::filesystem::exists(file + (wasCorrupt ? ".corrupt.1" : ".corrupt")),
               "a saved record read back as corrupt");
    checkHolds(settings, *record, "reopen");
    auto reread = expectedRecord(fuzz::readFile(file));
    FUZZ_CHECK(reread && reread->size() == record->size(), "saved record has %zu keys, expected %zu",
               reread ? reread->size() : 0, record->size());
    return 0;
}
