// Stored settings: the input is settings.json in a scratch data dir; UserSettings::open
// reads it. A JSON object must load exactly what it holds (the last of repeated keys wins;
// values that are neither 32-bit integers nor strings read as the default) and survive a
// set/flush/reopen round trip with those other values unchanged; a file that does not parse
// or is not an object must be kept aside byte for byte and give an empty record that can
// still be saved.
#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/engine/UserSettings.h"

namespace {

enum class Kind { Int, String, Other };

struct Stored {
    Kind kind = Kind::Int;
    int i = 0;
    std::string s;
};

struct Parsed {
    std::unique_ptr<rapidjson::Document> doc;
    std::map<std::string, Stored> record;
    std::map<std::string, const rapidjson::Value*> others;  // the values kept as they are
};

// What the file holds when it is a valid record, or nullopt when it is corrupt. A leading
// byte-order mark is the whole three bytes or none: Document::Parse of a string would also
// pass over any first piece of one, so the bytes go in as a plain stream.
std::optional<Parsed> expectedRecord(const std::string& file) {
    Parsed out;
    out.doc = std::make_unique<rapidjson::Document>();
    std::string_view text = file;
    if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);
    rapidjson::MemoryStream bytes(text.data(), text.size());
    out.doc->ParseStream<rapidjson::kParseIterativeFlag>(bytes);
    if (out.doc->HasParseError() || !out.doc->IsObject()) return std::nullopt;
    for (auto it = out.doc->MemberBegin(); it != out.doc->MemberEnd(); ++it) {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        Stored v;
        out.others.erase(key);
        if (it->value.IsInt()) {
            v.i = it->value.GetInt();
        } else if (it->value.IsString()) {
            v.kind = Kind::String;
            v.s.assign(it->value.GetString(), it->value.GetStringLength());
        } else {
            v.kind = Kind::Other;
            out.others[key] = &it->value;
        }
        out.record[key] = v;
    }
    return out;
}

// rapidjson's == matches an object's members by name, so an object with a repeated key is
// not equal to itself; the compact text compares members in order, repeats included.
std::string compactText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

void checkHolds(const engine::UserSettings& settings, const std::map<std::string, Stored>& record,
                const char* when) {
    for (const auto& [key, v] : record) {
        FUZZ_CHECK(settings.hasKey(key), "%s: key \"%s\" missing", when, key.c_str());
        switch (v.kind) {
            case Kind::Int:
                FUZZ_CHECK(settings.getIntegerForKey(key, v.i ^ 1) == v.i, "%s: \"%s\" is not %d", when,
                           key.c_str(), v.i);
                FUZZ_CHECK(settings.getStringForKey(key, "x") == std::to_string(v.i), "%s: \"%s\" as text",
                           when, key.c_str());
                break;
            case Kind::String:
                FUZZ_CHECK(settings.getStringForKey(key, v.s + "x") == v.s, "%s: \"%s\" string changed", when,
                           key.c_str());
                break;
            case Kind::Other:
                FUZZ_CHECK(
                    settings.getIntegerForKey(key, 17) == 17 && settings.getIntegerForKey(key, 18) == 18,
                    "%s: \"%s\" reads as an integer", when, key.c_str());
                FUZZ_CHECK(settings.getStringForKey(key, "x") == "x", "%s: \"%s\" reads as a string", when,
                           key.c_str());
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchDir dir;
    static const bool ready = [] {
        fuzz::quietLog();
        // Deeper nesting than the fuzzer's input size reaches: corrupt, not a stack overflow.
        fuzz::writeFile(dir.path() + "/settings.json", "{\"k\":" + std::string(1 << 19, '['));
        engine::UserSettings::getInstance().open(dir.path());
        FUZZ_CHECK(std::filesystem::exists(dir.path() + "/settings.json.corrupt"),
                   "deeply nested file not set aside");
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

    auto parsed = expectedRecord(text);
    std::optional<std::map<std::string, Stored>> record;
    if (parsed) record = parsed->record;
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
    (*record)["unlockValue"] = Stored{Kind::Int, static_cast<int>(size), ""};
    (*record)["StarValues"] = Stored{Kind::String, 0, text};
    (*record)[half] = Stored{Kind::String, 0, half};
    settings.setIntegerForKey("unlockValue", static_cast<int>(size));
    settings.setStringForKey("StarValues", text);
    settings.setStringForKey(half, half);
    checkHolds(settings, *record, "set");

    FUZZ_CHECK(settings.flush(), "flush failed");
    FUZZ_CHECK(!std::filesystem::exists(file + ".tmp"), "temporary file left behind");
    settings.clear();
    settings.open(dir.path());
    const bool wasCorrupt = !parsed;
    FUZZ_CHECK(!std::filesystem::exists(file + (wasCorrupt ? ".corrupt.1" : ".corrupt")),
               "a saved record read back as corrupt");
    checkHolds(settings, *record, "reopen");
    auto reread = expectedRecord(fuzz::readFile(file));
    FUZZ_CHECK(reread && reread->record.size() == record->size(), "saved record has %zu keys, expected %zu",
               reread ? reread->record.size() : 0, record->size());
    // The values this version does not read come back as they were.
    if (parsed) {
        for (const auto& [key, value] : parsed->others) {
            if (key == "unlockValue" || key == "StarValues" || key == half) continue;  // overwritten above
            auto it = reread->others.find(key);
            FUZZ_CHECK(it != reread->others.end() && compactText(*it->second) == compactText(*value),
                       "\"%s\" was not written back as it was", key.c_str());
        }
    }
    return 0;
}
