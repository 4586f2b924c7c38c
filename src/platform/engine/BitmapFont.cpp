// Bitmap fonts in the AngelCode BMFont text format. One tag a line, then key=value pairs
// (values may be quoted):
//   common lineHeight=<n> base=<n> scaleW=<n> scaleH=<n> pages=<n>
//   page id=<n> file="<png beside the .fnt>"
//   char id=<code point> x= y= width= height= xoffset= yoffset= xadvance= page=
//   kerning first=<code> second=<code> amount=<n>
// "info", "chars" and "kernings" lines and unknown tags are skipped. One texel is one design
// unit. Errors name their line (1-based; 0 for a fault of the whole file).
#include "platform/engine/internal/BitmapFont.h"

#include <cerrno>
#include <cstdlib>
#include <unordered_map>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/internal/TextExcerpt.h"

namespace engine {

namespace {

// Page ids run from 0 to kMaxPages - 1, so growing the page list to fit an id never makes more
// than 64 entries.
constexpr int kMaxPages = 64;
// The limits also keep sums small: x + width is at most 8192 + 4096 = 12288, far from overflowing
// an int.
constexpr int kMaxCoord = 8192;
constexpr int kMaxGlyphSide = 4096;
constexpr int kMaxCodePoint = 0x10FFFF;

struct Field {
    std::string key, value;
};

// Returns false in every case, so a reader can report and give up in one statement. A null `error`
// drops the details but not the failure.
bool fail(FntParseError* error, int line, std::string message) {
    if (error) {
        error->line = line;
        error->message = std::move(message);
    }
    return false;
}

// Splits "tag k=v k="quoted v"" into the tag and its fields.
bool tokenize(const std::string& line, std::string& tag, std::vector<Field>& fields, std::string& why) {
    size_t i = 0, n = line.size();
    auto skipSpace = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    };
    skipSpace();
    size_t start = i;
    while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
    tag = line.substr(start, i - start);
    while (true) {
        skipSpace();
        if (i >= n) return true;
        start = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        // The key must touch its '='. In "char id 5" the scan stops at the space after "id", and
        // "id =5" fails the same way.
        if (i >= n || line[i] != '=') {
            why = "expected key=value, got \"" + excerpt(std::string_view(line).substr(start, i - start)) +
                  "\"";
            return false;
        }
        Field f;
        f.key = line.substr(start, i - start);
        ++i;
        if (i < n && line[i] == '"') {
            // There is no escape for a quote inside a value: the next quote ends it. Spaces are
            // kept, so file="a b.png" gives a b.png.
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                why = "unterminated quote in \"" + excerpt(f.key) + "\"";
                return false;
            }
            f.value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            // An unquoted value may be empty: "x= y=3" gives x an empty string, which is refused
            // only if something reads x as a number.
            start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
            f.value = line.substr(start, i - start);
        }
        fields.push_back(std::move(f));
    }
}

// Typed access to the fields of one line. It keeps a reference to the caller's vector and a
// pointer to its error, so it must not outlive the line being parsed.
class LineFields {
public:
    LineFields(const std::vector<Field>& fields, int line, FntParseError* error)
        : fields_(fields), line_(line), error_(error) {}
    const std::string* find(const char* key) const {
        // With a repeated key the first one wins. The pointer returned leads into the vector and
        // holds while that vector is unchanged.
        for (const auto& f : fields_)
            if (f.key == key) return &f.value;
        return nullptr;
    }
    // Reads an integer in [lo, hi]; absent keys take `fallback` unless it is required.
    bool integer(const char* key, int lo, int hi, int& out, bool required, int fallback = 0) const {
        const std::string* v = find(key);
        if (!v) {
            if (required) return fail(error_, line_, std::string("missing \"") + key + "\"");
            out = fallback;
            return true;
        }
        char* end = nullptr;
        errno = 0;
        long value = std::strtol(v->c_str(), &end, 10);
        // strtol reads an empty string as 0 and stops quietly at the first odd character, so both
        // are tested here: "" and "12px" are errors, not 0 and 12. ERANGE catches numbers too long
        // for a long.
        if (v->empty() || *end != '\0' || errno == ERANGE)
            return fail(error_, line_,
                        std::string("bad number for \"") + key + "\": \"" + excerpt(*v) + "\"");
        // Compared while still a long, so a value too big for an int is refused before the cast
        // can change it. `out` keeps its old value on failure.
        if (value < lo || value > hi)
            return fail(error_, line_,
                        std::string("\"") + key + "\" = " + excerpt(*v) + " is out of range " +
                            std::to_string(lo) + ".." + std::to_string(hi));
        out = static_cast<int>(value);
        return true;
    }

private:
    const std::vector<Field>& fields_;
    int line_;
    FntParseError* error_;
};

}  // namespace

std::optional<BitmapFontData> parseFnt(const std::string& text, FntParseError* error) {
    BitmapFontData data;
    bool haveCommon = false;
    // -1 stands for a "common" line without "pages". The accepted range starts at 1, so no file
    // can produce it by itself.
    int declaredPages = -1;
    std::vector<bool> pageSeen;
    // A char line may come before the page line it refers to, so its page can be judged only once
    // the whole text is read.
    std::vector<std::pair<int, int>> charPages;  // (page, line) to check at the end
    int lineNo = 0;
    size_t pos = 0;
    // "<=" gives a text without a final newline its last line, and an empty text one blank line.
    // After the last line pos is size + 1, which ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Files with CRLF line ends would otherwise leave '\r' on the last value, and "12\r" is a
        // bad number.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string tag, why;
        std::vector<Field> fields;
        // Lines are split before their tag is looked at, so an unterminated quote fails the whole
        // font even on an "info" line or one with an unknown tag.
        if (!tokenize(line, tag, fields, why)) {
            fail(error, lineNo, why);
            return std::nullopt;
        }
        if (tag.empty()) continue;
        LineFields f(fields, lineNo, error);
        if (tag == "common") {
            if (haveCommon) {
                fail(error, lineNo, "second \"common\" line");
                return std::nullopt;
            }
            haveCommon = true;
            if (!f.integer("lineHeight", 1, kMaxGlyphSide, data.lineHeight, true) ||
                !f.integer("base", -kMaxGlyphSide, kMaxGlyphSide, data.base, false) ||
                !f.integer("scaleW", 0, kMaxCoord, data.scaleW, false) ||
                !f.integer("scaleH", 0, kMaxCoord, data.scaleH, false) ||
                !f.integer("pages", 1, kMaxPages, declaredPages, false, -1))
                return std::nullopt;
        } else if (tag == "page") {
            int id = 0;
            if (!f.integer("id", 0, kMaxPages - 1, id, true)) return std::nullopt;
            const std::string* file = f.find("file");
            if (!file || file->empty()) {
                fail(error, lineNo, "page without \"file\"");
                return std::nullopt;
            }
            // Pages may come in any order. A first line with id=2 grows both lists to 3, leaving 0
            // and 1 unseen; the check after the loop reports those that never arrive.
            if (static_cast<size_t>(id) >= data.pages.size()) {
                data.pages.resize(id + 1);
                pageSeen.resize(id + 1, false);
            }
            if (pageSeen[id]) {
                fail(error, lineNo, "page " + std::to_string(id) + " declared twice");
                return std::nullopt;
            }
            pageSeen[id] = true;
            data.pages[id] = *file;
        } else if (tag == "char") {
            int id = 0;
            BitmapGlyph g;
            if (!f.integer("id", 0, kMaxCodePoint, id, true) || !f.integer("x", 0, kMaxCoord, g.x, true) ||
                !f.integer("y", 0, kMaxCoord, g.y, true) ||
                !f.integer("width", 0, kMaxGlyphSide, g.width, true) ||
                !f.integer("height", 0, kMaxGlyphSide, g.height, true) ||
                !f.integer("xoffset", -kMaxGlyphSide, kMaxGlyphSide, g.xoffset, false) ||
                !f.integer("yoffset", -kMaxGlyphSide, kMaxGlyphSide, g.yoffset, false) ||
                !f.integer("xadvance", -kMaxGlyphSide, kMaxGlyphSide, g.xadvance, true) ||
                !f.integer("page", 0, kMaxPages - 1, g.page, false))
                return std::nullopt;
            // A code point listed twice keeps its last glyph, though the page of the earlier one
            // is still checked.
            data.glyphs[id] = g;
            charPages.emplace_back(g.page, lineNo);
        } else if (tag == "kerning") {
            int first = 0, second = 0, amount = 0;
            if (!f.integer("first", 0, kMaxCodePoint, first, true) ||
                !f.integer("second", 0, kMaxCodePoint, second, true) ||
                !f.integer("amount", -kMaxGlyphSide, kMaxGlyphSide, amount, true))
                return std::nullopt;
            // The key is ordered: the pair (65, 86) says nothing about (86, 65). A repeated pair
            // keeps its last amount.
            data.kernings[{first, second}] = amount;
        }
    }
    if (!haveCommon) {
        fail(error, 0, "no \"common\" line");
        return std::nullopt;
    }
    if (data.pages.empty()) {
        fail(error, 0, "no \"page\" line");
        return std::nullopt;
    }
    for (size_t i = 0; i < pageSeen.size(); ++i)
        if (!pageSeen[i]) {
            fail(error, 0, "page " + std::to_string(i) + " is missing");
            return std::nullopt;
        }
    if (declaredPages != -1 && declaredPages != static_cast<int>(data.pages.size())) {
        fail(error, 0,
             "\"pages\" says " + std::to_string(declaredPages) + " but " + std::to_string(data.pages.size()) +
                 " are listed");
        return std::nullopt;
    }
    for (auto [page, line] : charPages)
        if (page >= static_cast<int>(data.pages.size())) {
            fail(error, line, "char on page " + std::to_string(page) + ", which is not listed");
            return std::nullopt;
        }
    // Success clears the error, so a caller may reuse one that holds an older failure.
    if (error) *error = {};
    return data;
}

namespace {

std::unordered_map<std::string, std::shared_ptr<BitmapFont>>& fontCache() {
    // Fonts hold textures, which need the director when they go: create it first so it
    // is destroyed after this cache.
    TextureCache::getInstance();
    static std::unordered_map<std::string, std::shared_ptr<BitmapFont>> cache;
    return cache;
}

}  // namespace

// Finds the font by its resolved path, so two names for one file share one object. A new font
// enters the cache only after its text, pages and glyph bounds have all passed. A failure returns
// null and is not remembered: the next call tries, and logs, again.
std::shared_ptr<BitmapFont> BitmapFont::load(const std::string& fntFile) {
    auto& cache = fontCache();
    const std::string path = FileUtils::getInstance().fullPathForFilename(fntFile);
    if (path.empty()) {
        ENGINE_LOG_ERROR("font \"%s\": file not found", fntFile.c_str());
        return nullptr;
    }
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    // A font of a few hundred glyphs is some 30 KB.
    constexpr size_t kMaxFntSize = 1u << 20;
    std::string why;
    std::optional<std::string> text = FileUtils::getInstance().getStringFromFile(path, kMaxFntSize, &why);
    if (!text) {
        ENGINE_LOG_ERROR("font \"%s\": unreadable (%s)", fntFile.c_str(), why.c_str());
        return nullptr;
    }
    FntParseError error;
    std::optional<BitmapFontData> data = parseFnt(*text, &error);
    if (!data) {
        ENGINE_LOG_ERROR("font \"%s\" line %d: %s", fntFile.c_str(), error.line, error.message.c_str());
        return nullptr;
    }
    auto font = std::make_shared<BitmapFont>();
    const std::string dir = FileUtils::directoryOf(path);
    for (const std::string& page : data->pages) {
        // A page may be an image frame within a larger texture; otherwise it is loaded as a
        // texture of its own. Both branches add one entry to pages_ and one to pageRects_, so a
        // page id indexes either list.
        if (auto copy = SpriteFrameCache::getInstance().getImageFrame(dir + page)) {
            const Rect& r = copy->rectInTexels;
            font->pages_.push_back(copy->texture);
            font->pageRects_.push_back({static_cast<int>(r.minX()), static_cast<int>(r.minY()),
                                        static_cast<int>(r.size.width), static_cast<int>(r.size.height)});
            continue;
        }
        std::string why;
        auto texture = TextureCache::getInstance().addImage(dir + page, &why);
        if (!texture) {
            ENGINE_LOG_ERROR("font \"%s\": page \"%s\": %s", fntFile.c_str(), excerpt(page).c_str(),
                             why.c_str());
            return nullptr;
        }
        // The size is read before the next line moves the texture away.
        font->pageRects_.push_back({0, 0, texture->width(), texture->height()});
        font->pages_.push_back(std::move(texture));
    }
    for (const auto& [code, g] : data->glyphs) {
        // The index is in range because parseFnt refuses a char whose page is not listed.
        const PageRect& page = font->pageRects_[g.page];
        // Measured against the page's real size, not scaleW and scaleH. Touching the edge is fine:
        // x=240 with width=16 fits a page 256 wide. Beyond it, a glyph on a shared texture would
        // reach into neighbouring images.
        if (g.x + g.width > page.width || g.y + g.height > page.height) {
            ENGINE_LOG_ERROR("font \"%s\": glyph %d lies outside its %dx%d page", fntFile.c_str(), code,
                             page.width, page.height);
            return nullptr;
        }
    }
    // Moved last, since the loops above still read the pages and glyphs from `data`.
    font->data_ = std::move(*data);
    cache.emplace(path, font);
    return font;
}

// Drops only the cache's own references: a font still held elsewhere lives on, and the next load
// of its file builds a separate object.
void BitmapFont::purgeCache() { fontCache().clear(); }

}  // namespace engine
