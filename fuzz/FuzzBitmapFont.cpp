// Bitmap fonts on disk: BitmapFont::load on arbitrary bytes as a .fnt beside small page
// pictures, then a label laid out in that font. A font it loads must have every page and
// every glyph inside its page; the label must draw only finite quads over the font's pages.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzAssets.h"
#include "platform/engine/Label.h"
#include "platform/engine/RenderQueue.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/internal/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::ScratchAssets assets;
    const std::string text(reinterpret_cast<const char*>(data), size);
    assets.put("font.fnt", text);
    engine::BitmapFont::purgeCache();
    engine::TextureCache::getInstance().removeAllTextures();

    auto font = engine::BitmapFont::load("font.fnt");
    const bool parses = engine::parseFnt(text).has_value();
    if (!font) return 0;
    FUZZ_CHECK(parses, "loaded a font that does not parse");
    FUZZ_CHECK(engine::BitmapFont::load("font.fnt") == font, "a second load is not the cached font");
    const engine::BitmapFontData& d = font->data();
    for (size_t i = 0; i < d.pages.size(); ++i)
        FUZZ_CHECK(font->page(static_cast<int>(i)) != nullptr, "page %zu not loaded", i);
    for (const auto& [code, g] : d.glyphs) {
        const engine::Texture2D& page = *font->page(g.page);
        FUZZ_CHECK(g.x + g.width <= page.width() && g.y + g.height <= page.height(),
                   "glyph %d lies outside its %dx%d page", code, page.width(), page.height());
    }

    // Lay out every glyph of the font, then the input's own bytes as text.
    std::string all;
    for (const auto& [code, g] : d.glyphs) {
        const unsigned c = static_cast<unsigned>(code);
        if (c < 0x80) {
            all += static_cast<char>(c);
        } else if (c < 0x800) {
            all += static_cast<char>(0xC0 | (c >> 6));
            all += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            all += static_cast<char>(0xE0 | (c >> 12));
            all += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            all += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            all += static_cast<char>(0xF0 | (c >> 18));
            all += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            all += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            all += static_cast<char>(0x80 | (c & 0x3F));
        }
        if (all.size() > 4096) break;
    }
    auto label = engine::Label::createWithBMFont("font.fnt", all + "\n" + text.substr(0, 256));
    FUZZ_CHECK(label != nullptr, "no label in a loaded font");
    for (auto align : {engine::TextAlign::Left, engine::TextAlign::Right}) {
        label->setAlignment(align);
        engine::RenderQueue queue;
        label->draw(queue, engine::AffineTransform::identity());
        for (const auto& v : queue.vertices()) {
            FUZZ_CHECK(std::isfinite(v.x) && std::isfinite(v.y), "a glyph drawn at %g, %g",
                       static_cast<double>(v.x), static_cast<double>(v.y));
            FUZZ_CHECK(v.u >= 0 && v.u <= 1 && v.v >= 0 && v.v <= 1, "a glyph drawn from %g, %g of its page",
                       static_cast<double>(v.u), static_cast<double>(v.v));
        }
    }
    return 0;
}
