/*
 * Writes the first length bytes of a text as printable ASCII: a newline becomes \x0a, and a
 * backslash is doubled so it cannot pass for an escape.
 */
#include "platform/engine/internal/TextExcerpt.h"

namespace engine {

std::string excerpt(std::string_view text, size_t length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    const std::string_view shown = text.substr(0, length);
    for (const char ch : shown) {
        // A negative char would index kHex out of bounds.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += ch;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    if (shown.size() < text.size()) out += "...";
    return out;
}

}  // namespace engine
