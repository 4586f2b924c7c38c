/*
 * Turns property-list XML into a tree of PlistValue. loadPlist fetches the file's text and hands
 * it to parsePlist, which lets pugixml build a document, picks the one element under <plist> and
 * gives it to parseValue. Containers recurse from there, dictionaries by way of parseDict. The
 * first problem found fills the optional PlistError, and the false result travels back up, so a
 * caller gets a whole tree or nothing. A finished tree is read through typed accessors that yield
 * nothing, or an empty container, when the type differs.
 */
#include "platform/engine/internal/Plist.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "platform/engine/FileUtils.h"
#include "platform/engine/internal/TextExcerpt.h"

namespace engine {

namespace {

// Deeper nesting than any of our files needs; stops runaway recursion on hostile input.
constexpr int kMaxDepth = 64;

// Returns false in every case, so a parsing function can report and give up in one return
// statement. A null error pointer just drops the code and message.
bool fail(PlistError* error, PlistErrorCode code, std::string message) {
    if (error) {
        error->code = code;
        error->message = std::move(message);
    }
    return false;
}

// " 12\n" becomes "12". Text that is all whitespace becomes empty, which the number branches of
// parseValue refuse.
std::string trimmed(const char* s) {
    std::string t(s);
    size_t b = t.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = t.find_last_not_of(" \t\r\n");
    return t.substr(b, e - b + 1);
}

// Declared ahead because dictionaries and values call each other.
bool parseValue(const pugi::xml_node& node, int depth, PlistValue& out, PlistError* error);

// Walks the children as pairs, a <key> and the next element after it, stepping over nodes that are
// not elements. The result is built in a local and moved to out at the end, so a failure part-way
// leaves out as it was.
bool parseDict(const pugi::xml_node& node, int depth, PlistValue& out, PlistError* error) {
    PlistValue::Dict dict;
    pugi::xml_node child = node.first_child();
    while (child) {
        if (child.type() != pugi::node_element) {
            child = child.next_sibling();
            continue;
        }
        if (std::strcmp(child.name(), "key") != 0)
            return fail(error, PlistErrorCode::BadElement,
                        "<" + excerpt(child.name()) + "> where a <key> belongs");
        std::string key = child.text().get();
        // A second <key>, or the end of the dictionary, where the value belongs is an error.
        // Without that test, <key>a</key><key>b</key><integer>1</integer> would take the second
        // key as the value of "a".
        pugi::xml_node valueNode = child.next_sibling();
        while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
        if (!valueNode || std::strcmp(valueNode.name(), "key") == 0)
            return fail(error, PlistErrorCode::KeyWithoutValue, "key \"" + excerpt(key) + "\" has no value");
        // Must come before the emplace below, which would silently keep the first value and
        // discard the second.
        if (dict.count(key))
            return fail(error, PlistErrorCode::DuplicateKey, "key \"" + excerpt(key) + "\" appears twice");
        PlistValue value;
        if (!parseValue(valueNode, depth + 1, value, error)) return false;
        dict.emplace(std::move(key), std::move(value));
        // Continues after the value, not after the key, or the value would be taken for the next
        // key.
        child = valueNode.next_sibling();
    }
    out = PlistValue::makeDict(std::move(dict));
    return true;
}

// The root has depth 0 and each enclosing dict or array adds one, so a value at depth 64 is
// accepted and one at 65 is refused. Element names are matched exactly, including case.
bool parseValue(const pugi::xml_node& node, int depth, PlistValue& out, PlistError* error) {
    if (depth > kMaxDepth) return fail(error, PlistErrorCode::TooDeep, "nesting deeper than 64 levels");
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) return parseDict(node, depth, out, error);
    if (std::strcmp(name, "array") == 0) {
        PlistValue::Array array;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            PlistValue value;
            if (!parseValue(child, depth + 1, value, error)) return false;
            array.push_back(std::move(value));
        }
        out = PlistValue::makeArray(std::move(array));
        return true;
    }
    if (std::strcmp(name, "string") == 0) {
        out = PlistValue::makeString(node.text().get());
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        std::string text = trimmed(node.text().get());
        char* end = nullptr;
        // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
        // make a good number look out of range.
        errno = 0;
        long long v = std::strtoll(text.c_str(), &end, 10);
        // Empty text needs its own test: nothing is converted, yet end already points at the
        // terminator. The *end test refuses trailing characters, so "12px" fails, and so does
        // "0x10", because base 10 stops at the x.
        if (text.empty() || *end != '\0' || errno == ERANGE)
            return fail(error, PlistErrorCode::BadNumber, "bad integer \"" + excerpt(text) + "\"");
        out = PlistValue::makeInteger(v);
        return true;
    }
    if (std::strcmp(name, "real") == 0) {
        std::string text = trimmed(node.text().get());
        char* end = nullptr;
        errno = 0;
        double v = std::strtod(text.c_str(), &end);
        // strtod accepts "inf" and "nan" without a range error, so finiteness is tested
        // separately.
        if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
            return fail(error, PlistErrorCode::BadNumber, "bad real \"" + excerpt(text) + "\"");
        out = PlistValue::makeReal(v);
        return true;
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        // The name is known to be one of the two words here, so its first letter decides.
        out = PlistValue::makeBoolean(name[0] == 't');
        return true;
    }
    return fail(error, PlistErrorCode::BadElement, "unknown element <" + excerpt(name) + ">");
}

}  // namespace

// Each factory sets the type tag together with the one field that belongs to it; the accessors
// trust the tag to choose the field.
PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.type_ = Type::String;
    v.string_ = std::move(s);
    return v;
}
PlistValue PlistValue::makeInteger(long long i) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.integer_ = i;
    return v;
}
PlistValue PlistValue::makeReal(double r) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = r;
    return v;
}
PlistValue PlistValue::makeBoolean(bool b) {
    PlistValue v;
    v.type_ = Type::Boolean;
    v.boolean_ = b;
    return v;
}
PlistValue PlistValue::makeDict(Dict d) {
    PlistValue v;
    v.type_ = Type::Dict;
    v.dict_ = std::move(d);
    return v;
}
PlistValue PlistValue::makeArray(Array a) {
    PlistValue v;
    v.type_ = Type::Array;
    v.array_ = std::move(a);
    return v;
}

// Strict about the type: a <real> of 3.0 yields nothing here. Use number() where either spelling
// is acceptable.
std::optional<long long> PlistValue::integer() const {
    if (type_ == Type::Integer) return integer_;
    return std::nullopt;
}

// Integers are widened to double, so magnitudes above 2^53 may be rounded.
std::optional<double> PlistValue::number() const {
    if (type_ == Type::Integer) return static_cast<double>(integer_);
    if (type_ == Type::Real) return real_;
    return std::nullopt;
}

std::optional<bool> PlistValue::boolean() const {
    if (type_ == Type::Boolean) return boolean_;
    return std::nullopt;
}

// Any other type gives a shared empty dictionary, so callers can loop without checking the type
// first. The reference otherwise points into this value and must not outlive it.
const PlistValue::Dict& PlistValue::dict() const {
    static const Dict empty;
    return type_ == Type::Dict ? dict_ : empty;
}

const PlistValue::Array& PlistValue::array() const {
    static const Array empty;
    return type_ == Type::Array ? array_ : empty;
}

// Null means either that this is not a dictionary or that the key is absent. The pointer refers to
// an entry inside this value.
const PlistValue* PlistValue::get(const std::string& key) const {
    if (type_ != Type::Dict) return nullptr;
    auto it = dict_.find(key);
    return it == dict_.end() ? nullptr : &it->second;
}

const char* plistErrorName(PlistErrorCode code) {
    switch (code) {
        case PlistErrorCode::None:
            return "none";
        case PlistErrorCode::FileMissing:
            return "file missing";
        case PlistErrorCode::NotXml:
            return "not XML";
        case PlistErrorCode::NotPlist:
            return "not a plist";
        case PlistErrorCode::BadElement:
            return "bad element";
        case PlistErrorCode::BadNumber:
            return "bad number";
        case PlistErrorCode::KeyWithoutValue:
            return "key without value";
        case PlistErrorCode::DuplicateKey:
            return "duplicate key";
        case PlistErrorCode::TooDeep:
            return "too deep";
    }
    return "unknown";
}

std::optional<PlistValue> parsePlist(const std::string& text, PlistError* error) {
    pugi::xml_document doc;
    // No DOCTYPE processing beyond skipping it; entities stay the five XML ones.
    pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        fail(error, PlistErrorCode::NotXml,
             std::string(result.description()) + " at byte " + std::to_string(result.offset));
        return std::nullopt;
    }
    pugi::xml_node plist = doc.child("plist");
    if (!plist) {
        fail(error, PlistErrorCode::NotPlist, "no <plist> root element");
        return std::nullopt;
    }
    pugi::xml_node root;
    // Goes on after the first element so that a second one is noticed rather than ignored.
    for (pugi::xml_node child : plist.children()) {
        if (child.type() != pugi::node_element) continue;
        if (root) {
            fail(error, PlistErrorCode::NotPlist, "<plist> holds more than one value");
            return std::nullopt;
        }
        root = child;
    }
    if (!root) {
        fail(error, PlistErrorCode::NotPlist, "<plist> is empty");
        return std::nullopt;
    }
    PlistValue value;
    if (!parseValue(root, 0, value, error)) return std::nullopt;
    // Clears whatever an earlier call left in the caller's error object.
    if (error) *error = {};
    return value;
}

std::optional<PlistValue> loadPlist(const std::string& name, PlistError* error) {
    // An atlas of a few hundred frames is some 20 KB.
    constexpr size_t kMaxPlistSize = 4u << 20;
    std::string why;
    std::optional<std::string> text = FileUtils::getInstance().getStringFromFile(name, kMaxPlistSize, &why);
    if (!text) {
        // Every failure to get the text carries the code FileMissing, an oversized file included;
        // the message tells the cases apart.
        fail(error, PlistErrorCode::FileMissing, why == "not found" ? "file not found" : why);
        return std::nullopt;
    }
    return parsePlist(*text, error);
}

}  // namespace engine
