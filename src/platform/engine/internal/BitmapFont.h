#pragma once
// AngelCode BMFont text format (.fnt): common line height and base, pages, chars, kernings.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Texture2D.h"

namespace engine {

struct BitmapGlyph {
    int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0;
};

struct BitmapFontData {
    int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0;
    std::vector<std::string> pages;     // file names relative to the .fnt
    std::map<int, BitmapGlyph> glyphs;  // by code point
    std::map<std::pair<int, int>, int> kernings;
};

struct FntParseError {
    int line = 0;
    std::string message;
};

// Parses .fnt text; on failure returns nullopt and fills `error`.
std::optional<BitmapFontData> parseFnt(const std::string& text, FntParseError* error = nullptr);

class BitmapFont {
public:
    // Loads (and caches) the font and its pages; null with a log line on failure.
    static std::shared_ptr<BitmapFont> load(const std::string& fntFile);
    static void purgeCache();
    const BitmapFontData& data() const { return data_; }
    const std::shared_ptr<Texture2D>& page(int i) const { return pages_.at(i); }
    // Where page i lies in its texture: the whole texture, or its rectangle in an atlas
    // that holds a copy of the page file.
    struct PageRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    const PageRect& pageRect(int i) const { return pageRects_.at(i); }

private:
    BitmapFontData data_;
    std::vector<std::shared_ptr<Texture2D>> pages_;
    std::vector<PageRect> pageRects_;
};

}  // namespace engine
