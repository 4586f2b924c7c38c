#include "platform/engine/UserSettings.h"

#include <pwd.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/engine/Log.h"
#include "platform/engine/SafeFile.h"
#include "platform/engine/Utf8Bom.h"

// settings.json is one JSON object: key -> integer (32-bit) or string. A value of any other
// type belongs to some other version of the game: it is kept as its JSON text (numbers as
// they were written) and written back unchanged. Only a file that does not parse, or whose
// root is not an object, is corrupt.

namespace engine {

namespace {

namespace fs = std::filesystem;

const char* kFileName = "settings.json";
// A record is a few KB; a file this large is no record of ours (and is not read whole).
constexpr size_t kMaxFileSize = 1u << 20;

// "settings.json.corrupt", or ".corrupt.N" with the first N not taken.
std::string corruptName(const std::string& path) {
    std::string base = path + ".corrupt";
    std::error_code ec;
    if (!fs::exists(base, ec)) return base;
    // With ".corrupt" and ".corrupt.1" present this gives ".corrupt.2", so earlier damaged copies
    // are kept. A failed existence test counts as not taken, which also ends the loop.
    for (int n = 1;; ++n) {
        std::string candidate = base + "." + std::to_string(n);
        if (!fs::exists(candidate, ec)) return candidate;
    }
}

// The whole text must be one int: "12" and "-3" pass, while "", "12.5", "1e3" and "3000000000" do
// not. After a false result `out` may still have been changed ("12.5" leaves 12), so use it only
// on true.
bool parseInt(const char* first, const char* last, int& out) {
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && first != last;
}

bool parseInt(const std::string& s, int& out) { return parseInt(s.data(), s.data() + s.size(), out); }

// SAX reader of the record. Numbers arrive as their text (kParseNumbersAsStringsFlag), so a
// value kept for another version is written back digit for digit. A value that is an array
// or object is re-written compactly into `buffer_` as it streams past.
template <typename Value>
class RecordReader {
public:
    // Entries go straight into the caller's map during the parse, so a parse that fails halfway
    // leaves the earlier ones there.
    explicit RecordReader(std::map<std::string, Value>& out) : out_(out) {}
    bool rootIsObject() const { return rootIsObject_; }

    bool Null() { return literal("null", rapidjson::kNullType); }
    bool Bool(bool b) {
        return b ? literal("true", rapidjson::kTrueType) : literal("false", rapidjson::kFalseType);
    }
    // Only RawNumber is called for numbers with the flag above; the rest satisfy the concept.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char* str, rapidjson::SizeType length, bool) {
        // Writer::RawNumber of this rapidjson quotes the digits: write them raw instead.
        if (depth_ > 1) return writer_.RawValue(str, length, rapidjson::kNumberType);
        if (depth_ == 0) return notAnObject();
        Value& v = out_[key_];
        v = Value{};
        if (parseInt(str, str + length, v.i)) return true;
        v.kind = Value::Kind::Json;
        v.s.assign(str, length);
        v.jsonType = rapidjson::kNumberType;
        return true;
    }
    bool String(const char* str, rapidjson::SizeType length, bool) {
        if (depth_ > 1) return writer_.String(str, length);
        if (depth_ == 0) return notAnObject();
        Value& v = out_[key_];
        v = Value{};
        v.kind = Value::Kind::String;
        v.s.assign(str, length);
        return true;
    }
    bool Key(const char* str, rapidjson::SizeType length, bool) {
        if (depth_ > 1) return writer_.Key(str, length);
        key_.assign(str, length);
        return true;
    }
    bool StartObject() {
        if (depth_ == 0) {
            rootIsObject_ = true;
            depth_ = 1;
            return true;
        }
        if (depth_ == 1) startJson(rapidjson::kObjectType);
        ++depth_;
        return writer_.StartObject();
    }
    bool EndObject(rapidjson::SizeType count) {
        if (depth_ == 1) {
            depth_ = 0;
            return true;
        }
        return writer_.EndObject(count) && endContainer();
    }
    bool StartArray() {
        if (depth_ == 0) return notAnObject();
        if (depth_ == 1) startJson(rapidjson::kArrayType);
        ++depth_;
        return writer_.StartArray();
    }
    bool EndArray(rapidjson::SizeType count) { return writer_.EndArray(count) && endContainer(); }

private:
    bool notAnObject() { return false; }  // stops the parse; rootIsObject() tells why
    bool literal(const char* text, rapidjson::Type type) {
        if (depth_ > 1) return type == rapidjson::kNullType ? writer_.Null() : writer_.Bool(text[0] == 't');
        if (depth_ == 0) return notAnObject();
        Value& v = out_[key_];
        v = Value{};
        v.kind = Value::Kind::Json;
        v.s = text;
        v.jsonType = type;
        return true;
    }
    // Called when a container opens directly under the root. A rapidjson writer produces one root
    // value, so it is reset along with the buffer for each kept container.
    void startJson(rapidjson::Type type) {
        buffer_.Clear();
        writer_.Reset(buffer_);
        jsonType_ = type;
    }
    bool endContainer() {
        // For {"a":[1,{"b":2}]} the depth goes 1, 2, 3, back to 2 at the inner brace and to 1 at
        // the bracket. Only that last step stores the text, [1,{"b":2}], under "a".
        if (--depth_ > 1) return true;
        Value& v = out_[key_];
        v = Value{};
        v.kind = Value::Kind::Json;
        v.s.assign(buffer_.GetString(), buffer_.GetSize());
        v.jsonType = jsonType_;
        return true;
    }

    std::map<std::string, Value>& out_;
    int depth_ = 0;  // containers open, the root object included
    bool rootIsObject_ = false;
    std::string key_;
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> writer_{buffer_};
    rapidjson::Type jsonType_ = rapidjson::kNullType;
};

}  // namespace

UserSettings& UserSettings::getInstance() {
    static UserSettings instance;
    return instance;
}

std::string UserSettings::defaultDataDir() {
    // XDG: a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // "/data" gives "/data/bonbon". Otherwise the home directory is used, taken from HOME, then
    // from the password database, then the current directory as a last resort.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/bonbon";
    const char* home = std::getenv("HOME");
    std::string h;
    if (home && home[0]) {
        h = home;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        h = pw->pw_dir;
    } else {
        h = ".";
    }
    return h + "/.local/share/bonbon";
}

void UserSettings::open(const std::string& dataDir) {
    values_.clear();
    dirty_ = false;
    writeBlocked_ = false;
    lastError_.clear();
    std::string dir = dataDir.empty() ? std::string(".") : dataDir;
    path_ = dir + "/" + kFileName;

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) ENGINE_LOG_ERROR("settings: cannot create %s: %s", dir.c_str(), ec.message().c_str());

    if (!fs::exists(path_, ec)) return;

    std::string why;
    const std::optional<std::string> text = readFileLimited(path_, kMaxFileSize, &why);
    if (!text) {
        // Not corrupt, just unreadable: never overwrite what we could not read.
        writeBlocked_ = true;
        ENGINE_LOG_ERROR("settings: cannot read %s (%s); starting from defaults, not saving over it",
                         path_.c_str(), why.c_str());
        return;
    }
    const std::string_view content = withoutUtf8Bom(*text);

    rapidjson::Reader reader;
    RecordReader<Value> handler(values_);
    rapidjson::MemoryStream memory(content.data(), content.size());
    // Iterative: a deeply nested file must not exhaust the stack.
    rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(memory, handler);
    std::string problem;
    if (!handler.rootIsObject() && (result || result.Code() == rapidjson::kParseErrorTermination)) {
        problem = "not an object";
    } else if (!result) {
        problem = format("%s at offset %zu", rapidjson::GetParseError_En(result.Code()), result.Offset());
    }
    if (problem.empty()) {
        for (const auto& [key, v] : values_)
            if (v.kind == Value::Kind::Json)
                ENGINE_LOG_INFO("settings: \"%s\" is not an integer or a string; kept as it is", key.c_str());
        return;
    }

    values_.clear();
    std::string aside = corruptName(path_);
    if (::rename(path_.c_str(), aside.c_str()) == 0) {
        ENGINE_LOG_WARN("settings: %s is corrupt (%s); kept as %s, starting from defaults", path_.c_str(),
                        problem.c_str(), aside.c_str());
    } else {
        // Could not move it aside: keep it untouched rather than save over it.
        writeBlocked_ = true;
        ENGINE_LOG_ERROR(
            "settings: %s is corrupt (%s) and cannot be moved aside (%s); starting from defaults, "
            "not saving over it",
            path_.c_str(), problem.c_str(), std::strerror(errno));
    }
}

int UserSettings::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    switch (it->second.kind) {
        case Value::Kind::Int:
            return it->second.i;
        case Value::Kind::String: {
            int v = 0;
            return parseInt(it->second.s, v) ? v : defaultValue;
        }
        case Value::Kind::Json:
            break;
    }
    return defaultValue;
}

void UserSettings::setIntegerForKey(const std::string& key, int value) {
    Value& v = values_[key];
    v = Value{};
    v.i = value;
    dirty_ = true;
}

std::string UserSettings::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    switch (it->second.kind) {
        case Value::Kind::Int:
            return std::to_string(it->second.i);
        case Value::Kind::String:
            return it->second.s;
        case Value::Kind::Json:
            break;
    }
    return defaultValue;
}

void UserSettings::setStringForKey(const std::string& key, const std::string& value) {
    Value& v = values_[key];
    v = Value{};
    v.kind = Value::Kind::String;
    v.s = value;
    dirty_ = true;
}

bool UserSettings::hasKey(const std::string& key) const { return values_.count(key) != 0; }

// Only memory is emptied; the file keeps its content until a flush, which would then write an
// empty object.
void UserSettings::clear() {
    values_.clear();
    dirty_ = false;
}

bool UserSettings::flush() {
    if (path_.empty()) {
        ENGINE_LOG_ERROR("settings: flush before open; nothing written");
        lastError_ = "no place to store it";
        return false;
    }
    if (writeBlocked_) {
        ENGINE_LOG_ERROR("settings: not saving over %s, which could not be read", path_.c_str());
        lastError_ = "the stored record could not be read";
        return false;
    }

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, v] : values_) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        switch (v.kind) {
            case Value::Kind::Int:
                writer.Int(v.i);
                break;
            case Value::Kind::String:
                writer.String(v.s.data(), static_cast<rapidjson::SizeType>(v.s.size()));
                break;
            case Value::Kind::Json:
                writer.RawValue(v.s.data(), v.s.size(), static_cast<rapidjson::Type>(v.jsonType));
                break;
        }
    }
    writer.EndObject();
    std::string text(buffer.GetString(), buffer.GetSize());
    text += '\n';

    std::string why;
    int error = 0;
    if (!replaceFile(path_, text, true, &why, &error)) {
        ENGINE_LOG_ERROR("settings: %s", why.c_str());
        lastError_ = std::strerror(error);
        return false;
    }
    lastError_.clear();
    dirty_ = false;
    if (onFlushed_) onFlushed_();
    return true;
}

}  // namespace engine
