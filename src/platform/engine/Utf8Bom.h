#pragma once
// The UTF-8 byte-order mark some editors put in front of a text file. Only the whole
// three-byte mark is one; a piece of it is a byte that belongs to no JSON text.
#include <string_view>

namespace engine {

inline constexpr std::string_view kUtf8Bom = "\xef\xbb\xbf";

// The text after a leading mark (the text itself when it has none).
inline std::string_view withoutUtf8Bom(std::string_view text) {
    return text.substr(0, kUtf8Bom.size()) == kUtf8Bom ? text.substr(kUtf8Bom.size()) : text;
}

}  // namespace engine
