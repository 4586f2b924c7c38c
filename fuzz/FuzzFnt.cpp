// Bitmap fonts: engine::parseFnt on arbitrary bytes. A parsed font must hold what the
// loader relies on (pages listed, every glyph on a listed page, sizes in range); a failure
// must name a line of the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/engine/internal/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    engine::FntParseError error{-1, "unset"};
    auto font = engine::parseFnt(text, &error);
    if (!font) {
        FUZZ_CHECK(error.line >= 0 && error.line <= lines, "error on line %d of %d", error.line, lines);
        FUZZ_CHECK(!error.message.empty() && error.message != "unset", "failure without a message");
        return 0;
    }
    FUZZ_CHECK(error.line == 0 && error.message.empty(), "success with an error");
    FUZZ_CHECK(font->lineHeight >= 1 && font->lineHeight <= 4096, "lineHeight %d", font->lineHeight);
    FUZZ_CHECK(!font->pages.empty() && font->pages.size() <= 64, "%zu pages", font->pages.size());
    for (const auto& page : font->pages) FUZZ_CHECK(!page.empty(), "a page without a file");
    for (const auto& [code, g] : font->glyphs) {
        FUZZ_CHECK(code >= 0 && code <= 0x10FFFF, "code point %d", code);
        FUZZ_CHECK(g.page >= 0 && static_cast<size_t>(g.page) < font->pages.size(), "glyph %d on page %d",
                   code, g.page);
        FUZZ_CHECK(g.x >= 0 && g.y >= 0 && g.width >= 0 && g.height >= 0, "glyph %d with a negative box",
                   code);
        FUZZ_CHECK(g.x <= 8192 && g.y <= 8192 && g.width <= 4096 && g.height <= 4096, "glyph %d too large",
                   code);
    }
    for (const auto& [pair, amount] : font->kernings)
        FUZZ_CHECK(amount >= -4096 && amount <= 4096, "kerning %d,%d of %d", pair.first, pair.second, amount);
    return 0;
}
