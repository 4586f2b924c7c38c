// Property lists: engine::parsePlist on arbitrary bytes. A parsed value must respect the
// nesting limit and hold only finite reals; a failure must be named and explained.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/engine/internal/Plist.h"

namespace {

// Recurses depth first through the value tree, with each child one level deeper than its holder,
// and aborts at the first broken rule. A dict holding an array holding an integer is visited at
// depths 0, 1 and 2.
void walk(const engine::PlistValue& v, int depth) {
    FUZZ_CHECK(depth <= 65, "value nested %d deep", depth);
    using Type = engine::PlistValue::Type;
    switch (v.type()) {
        case Type::Dict:
            FUZZ_CHECK(v.isDict() && v.array().empty(), "dict answers as an array");
            for (const auto& [key, child] : v.dict()) {
                // Compares addresses, so lookup by key must reach the very object that iteration
                // yields; an equal copy would fail.
                FUZZ_CHECK(v.get(key) == &child, "dict lookup of a member fails");
                walk(child, depth + 1);
            }
            break;
        case Type::Array:
            FUZZ_CHECK(v.isArray() && v.dict().empty() && !v.get(""), "array answers as a dict");
            for (const auto& child : v.array()) walk(child, depth + 1);
            break;
        case Type::Real:
            // The optional is tested before it is dereferenced. A real must refuse integer(),
            // whereas an integer below must answer number() as well.
            FUZZ_CHECK(v.number() && std::isfinite(*v.number()) && !v.integer(), "bad real");
            break;
        case Type::Integer:
            FUZZ_CHECK(v.integer() && v.number(), "integer without a value");
            break;
        case Type::Boolean:
            // Asks whether there is an answer, not what it is, so a stored false passes.
            FUZZ_CHECK(v.boolean().has_value() && !v.number(), "boolean without a value");
            break;
        case Type::String:
            FUZZ_CHECK(v.string() && !v.number() && !v.boolean(), "string reads as another type");
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built from pointer and length, so zero bytes inside the input stay part of the text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::PlistError error;
    error.code = engine::PlistErrorCode::FileMissing;  // must be overwritten either way
    auto value = engine::parsePlist(text, &error);
    if (value) {
        FUZZ_CHECK(error.code == engine::PlistErrorCode::None && error.message.empty(),
                   "success with an error");
        walk(*value, 0);
    } else {
        // No file is opened here, so FileMissing can only be the preset left untouched, and None
        // would report success for a failed parse.
        FUZZ_CHECK(
            error.code != engine::PlistErrorCode::None && error.code != engine::PlistErrorCode::FileMissing,
            "failure with code %s", engine::plistErrorName(error.code));
        FUZZ_CHECK(!error.message.empty(), "failure without a message");
    }
    // Without an error sink the answer must be the same.
    FUZZ_CHECK(engine::parsePlist(text).has_value() == value.has_value(), "answer depends on the error sink");
    return 0;
}
