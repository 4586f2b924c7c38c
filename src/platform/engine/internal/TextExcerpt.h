#pragma once
// A piece of outside text as an error message may show it: short (a 10 MB line is not
// echoed), and escaped, so no control byte or broken UTF-8 reaches a terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr size_t kExcerptLength = 40;

// At most `length` bytes of `text`: printable ASCII as it is, a backslash as "\\", other
// bytes as "\xNN"; "..." when cut.
std::string excerpt(std::string_view text, size_t length = kExcerptLength);

}  // namespace engine
