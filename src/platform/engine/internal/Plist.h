#pragma once
// Reader for Apple XML property lists (<plist version="1.0"><dict>...), the container of
// our atlas, animation and particle files. Supports <dict>, <array>, <key>, <string>,
// <integer>, <real>, <true/> and <false/>; anything else is an error with a name.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { String, Integer, Real, Boolean, Dict, Array };
    using Dict = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default;
    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(long long v);
    static PlistValue makeReal(double v);
    static PlistValue makeBoolean(bool v);
    static PlistValue makeDict(Dict d);
    static PlistValue makeArray(Array a);

    Type type() const { return type_; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    // Typed reads: nullopt/null when the value has another type. number() accepts both
    // <integer> and <real>; integer() accepts only <integer>.
    const std::string* string() const { return type_ == Type::String ? &string_ : nullptr; }
    std::optional<long long> integer() const;
    std::optional<double> number() const;
    std::optional<bool> boolean() const;
    // Empty for non-dicts / non-arrays.
    const Dict& dict() const;
    const Array& array() const;
    // Dict member or null.
    const PlistValue* get(const std::string& key) const;

private:
    Type type_ = Type::String;
    std::string string_;
    long long integer_ = 0;
    double real_ = 0;
    bool boolean_ = false;
    Dict dict_;
    Array array_;
};

enum class PlistErrorCode {
    None,
    FileMissing,
    NotXml,
    NotPlist,
    BadElement,
    BadNumber,
    KeyWithoutValue,
    DuplicateKey,
    TooDeep
};

struct PlistError {
    PlistErrorCode code = PlistErrorCode::None;
    std::string message;
};

const char* plistErrorName(PlistErrorCode code);

// Parses plist text. Returns the root value, or nullopt with `error` filled.
std::optional<PlistValue> parsePlist(const std::string& text, PlistError* error = nullptr);
// Reads a file through FileUtils and parses it.
std::optional<PlistValue> loadPlist(const std::string& name, PlistError* error = nullptr);

}  // namespace engine
