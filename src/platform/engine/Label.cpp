// Label: bitmap-font layout and TrueType rendering.
//
// Bitmap layout: lines split at '\n', each line's pen starts at 0 and moves by the glyphs'
// xadvance plus the kerning of each pair; a glyph's quad sits at pen + xoffset and yoffset
// below the line's top. The label is as wide as its widest line and lineHeight × lines
// tall; shorter lines are placed by the alignment. Quads are emitted page by page so all
// glyphs of one page draw in one call.
#include "platform/engine/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/RenderQueue.h"
#include "platform/engine/SafeFile.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/internal/BitmapFont.h"
#include "platform/engine/internal/QuadBuilder.h"

namespace engine {

namespace {

constexpr float kMaxTtfSize = 512.0f;

// Open TrueType fonts by path, size and outline; SDL_ttf is started on first use.
class TtfFonts {
public:
    // A function-local static is destroyed in the reverse order of construction, which is why the
    // other singleton is touched first.
    static TtfFonts& instance() {
        TextureCache::getInstance();  // see TextureCache: the director must outlive us
        static TtfFonts fonts;
        return fonts;
    }
    // Returns a font that the cache owns, so callers must not close it. Null means a logged
    // failure; failures are not stored, so the next call tries again. Size and outline are part of
    // the key because both are state of the opened font: a shared one would change under other
    // labels.
    TTF_Font* get(const std::string& path, int size, int outline) {
        if (!initialized_) {
            if (TTF_Init() != 0) {
                ENGINE_LOG_ERROR("Label: SDL_ttf failed to start: %s", TTF_GetError());
                return nullptr;
            }
            initialized_ = true;
        }
        const std::string key = path + "@" + std::to_string(size) + "/" + std::to_string(outline);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        // A font family's largest face is a few MB; FreeType would map anything it is given.
        constexpr uintmax_t kMaxFontSize = 32u << 20;
        std::error_code ec;
        const uintmax_t bytes = std::filesystem::file_size(path, ec);
        // If the size cannot be read, the open below is still tried, and its error gives the
        // reason.
        if (!ec && bytes > kMaxFontSize) {
            ENGINE_LOG_ERROR("Label: font \"%s\" is larger than %s", path.c_str(),
                             byteCount(kMaxFontSize).c_str());
            return nullptr;
        }
        TTF_Font* font = TTF_OpenFont(path.c_str(), size);
        if (!font) {
            ENGINE_LOG_ERROR("Label: cannot open font \"%s\": %s", path.c_str(), TTF_GetError());
            return nullptr;
        }
        if (outline > 0) TTF_SetFontOutline(font, outline);
        fonts_.emplace(key, font);
        return font;
    }
    // The fonts must be closed before TTF_Quit, which shuts down the library they belong to.
    ~TtfFonts() {
        for (auto& [key, font] : fonts_) TTF_CloseFont(font);
        if (initialized_) TTF_Quit();
    }

private:
    TtfFonts() = default;
    bool initialized_ = false;
    std::map<std::string, TTF_Font*> fonts_;
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Takes ownership of s and frees it whether or not the conversion works. RGBA32 means the bytes
// lie in memory as R, G, B, A on any platform, which the copy into the texture relies on. Null in
// gives null out, so a failed render can be passed straight in.
SurfacePtr toRGBA(SDL_Surface* s) {
    SurfacePtr owned(s);
    if (!s) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
}

// Decodes one UTF-8 code point at `i`; bad bytes give U+FFFD and move on by one.
int nextCodePoint(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned c = byte(i);
    if (c < 0x80) {
        ++i;
        return static_cast<int>(c);
    }
    // The leading bits of the first byte tell how many bytes follow; 0 marks a stray continuation
    // byte or an invalid lead.
    const int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 0;
    // i + extra is the index of the last byte needed, so a sequence cut off by the end of the
    // string is bad too.
    if (extra == 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload of the lead byte: 5, 4 or 3 bits for 1, 2 or 3 further bytes. E2
    // 82 AC gives 2, then 0x82, then 0x20AC.
    unsigned cp = c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // Moves on by one byte only, so a valid character that starts inside the broken
            // sequence is still found.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return static_cast<int>(cp);
}

}  // namespace

// State for both sorts of label; kind decides which half is in use. With None, relayout and draw
// do nothing.
struct Label::Impl {
    enum class Kind { None, Bitmap, TrueType };
    Kind kind = Kind::None;
    TextAlign align = TextAlign::Center;
    // Alpha from setTextColor, kept here because the node's colour has no alpha; draw combines it
    // with the displayed opacity.
    uint8_t textAlpha = 255;
    // Bitmap fonts.
    std::shared_ptr<BitmapFont> font;
    // One visible glyph: its place in the label, with y up once relayout is done, and its part of
    // the page texture.
    struct GlyphQuad {
        Rect local;
        TexRect tex;
        int page = 0;
    };
    std::vector<GlyphQuad> glyphs;  // ordered by page
    // TrueType.
    std::string ttfPath;
    int ttfSize = 0;
    Color4B outlineColor{0, 0, 0, 255};
    int outlineWidth = 0;
    // Null when the text is empty or could not be rendered; draw then adds nothing.
    std::shared_ptr<Texture2D> ttfTexture;
};

Label::Label() : impl_(std::make_unique<Impl>()) { setAnchorPoint(Vec2(0.5f, 0.5f)); }
Label::~Label() = default;

std::shared_ptr<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                                               TextAlign align) {
    std::shared_ptr<BitmapFont> font = BitmapFont::load(fntFile);
    if (!font) return nullptr;
    auto label = std::make_shared<Label>();
    label->impl_->kind = Impl::Kind::Bitmap;
    label->impl_->font = std::move(font);
    label->impl_->align = align;
    label->text_ = text;
    label->relayout();
    return label;
}

std::shared_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                            float size) {
    // Written as !(size > 0) so that NaN is refused as well.
    if (!(size > 0) || size > kMaxTtfSize) {
        ENGINE_LOG_ERROR("Label: font size %g for \"%s\" is out of range", size, fontFile.c_str());
        return nullptr;
    }
    const std::string path = FileUtils::getInstance().fullPathForFilename(fontFile);
    if (path.empty()) {
        ENGINE_LOG_ERROR("Label: font \"%s\" not found", fontFile.c_str());
        return nullptr;
    }
    // Fonts are opened at whole sizes; 0.3 would round to 0 and is raised to 1.
    const int pt = std::max(1, static_cast<int>(std::lround(size)));
    // Opened now so that an unusable font fails the creation instead of leaving an empty label;
    // relayout then finds it in the cache.
    if (!TtfFonts::instance().get(path, pt, 0)) return nullptr;
    auto label = std::make_shared<Label>();
    label->impl_->kind = Impl::Kind::TrueType;
    label->impl_->ttfPath = path;
    label->impl_->ttfSize = pt;
    label->text_ = text;
    label->relayout();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setAlignment(TextAlign a) {
    if (impl_->align == a) return;
    impl_->align = a;
    relayout();
}

// No new layout is needed, since the colour is applied at draw time.
void Label::setTextColor(Color4B c) {
    Node::setColor(Color3B{c.r, c.g, c.b});
    impl_->textAlpha = c.a;
}

// A plain colour is opaque, so it also drops an alpha left by setTextColor.
void Label::setColor(Color3B c) {
    Node::setColor(c);
    impl_->textAlpha = 255;
}

// Bitmap labels ignore this. The outline is drawn into the texture, so each call renders the text
// anew; width 0 removes it.
void Label::enableOutline(Color4B color, int width) {
    if (impl_->kind != Impl::Kind::TrueType) return;
    impl_->outlineColor = color;
    impl_->outlineWidth = std::clamp(width, 0, 16);
    relayout();
}

// Rebuilds what draw uses from the text, alignment and font, and sets the content size to match.
// It must run after any change to these.
void Label::relayout() {
    Impl& m = *impl_;
    if (m.kind == Impl::Kind::Bitmap) {
        const BitmapFontData& data = m.font->data();
        struct Line {
            size_t first = 0, count = 0;
            float width = 0;
        };
        // Quads are placed from the left edge with y down first, because alignment and the flip
        // need the final width and height.
        std::vector<Impl::GlyphQuad> placed;
        std::vector<Line> lines(1);
        float pen = 0;
        int prev = -1;
        size_t i = 0;
        while (i < text_.size()) {
            int cp = nextCodePoint(text_, i);
            // Skipped without touching the pen, so "\r\n" breaks the line once.
            if (cp == '\r') continue;
            if (cp == '\n') {
                // There is one entry per '\n' plus the first, so a trailing '\n' adds an empty
                // line to the height.
                lines.push_back({placed.size(), 0, 0});
                pen = 0;
                prev = -1;
                continue;
            }
            auto it = data.glyphs.find(cp);
            // prev stays as it was, so the glyphs on either side of the gap are kerned as a pair.
            if (it == data.glyphs.end()) continue;  // the font lacks it: leave it out
            const BitmapGlyph& g = it->second;
            // prev is -1 at the start of a line, so no kerning reaches across a break.
            if (prev >= 0)
                if (auto k = data.kernings.find({prev, cp}); k != data.kernings.end()) pen += k->second;
            prev = cp;
            // A glyph without area, such as a space, gets no quad but still moves the pen below.
            if (g.width > 0 && g.height > 0) {
                const Texture2D& page = *m.font->page(g.page);
                const BitmapFont::PageRect& at = m.font->pageRect(g.page);
                const float pw = static_cast<float>(page.width()), ph = static_cast<float>(page.height());
                // Glyph coordinates count from the page's corner, which may lie inside a larger
                // texture. With the page at 100 and the glyph at 20, the left edge is 120, or 120
                // / 512 in a texture 512 wide.
                const float gx = static_cast<float>(at.x + g.x), gy = static_cast<float>(at.y + g.y);
                Impl::GlyphQuad q;
                // y relative to the line's top, downwards; flipped below.
                q.local = Rect(pen + g.xoffset, static_cast<float>(g.yoffset), static_cast<float>(g.width),
                               static_cast<float>(g.height));
                q.tex = {gx / pw, gy / ph, (gx + g.width) / pw, (gy + g.height) / ph};
                q.page = g.page;
                placed.push_back(q);
                ++lines.back().count;
                // A glyph can reach further right than its advance, so the line is as wide as the
                // larger of the two.
                lines.back().width = std::max(lines.back().width, q.local.maxX());
            }
            pen += g.xadvance;
            lines.back().width = std::max(lines.back().width, pen);
        }
        float width = 0;
        for (const Line& l : lines) width = std::max(width, l.width);
        // lines always holds at least one entry, so an empty text would otherwise be one line
        // tall.
        const bool empty = text_.empty();
        const float lineHeight = static_cast<float>(data.lineHeight);
        const float height = empty ? 0 : lineHeight * static_cast<float>(lines.size());
        const float alignFactor = m.align == TextAlign::Left     ? 0.0f
                                  : m.align == TextAlign::Center ? 0.5f
                                                                 : 1.0f;
        for (size_t li = 0; li < lines.size(); ++li) {
            const float dx = (width - lines[li].width) * alignFactor;
            const float top = height - lineHeight * static_cast<float>(li);
            for (size_t k = lines[li].first; k < lines[li].first + lines[li].count; ++k) {
                Rect& r = placed[k].local;
                // Flips y up: with two lines of 20 the second has its top at 20, and a glyph 10
                // high with yoffset 3 gets y = 20 - 3 - 10 = 7.
                r = Rect(r.origin.x + dx, top - r.origin.y - r.size.height, r.size.width, r.size.height);
            }
        }
        // Only now, because the lines refer to their glyphs by index and sorting earlier would mix
        // them up. The stable sort keeps the text order within a page.
        std::stable_sort(placed.begin(), placed.end(),
                         [](const Impl::GlyphQuad& a, const Impl::GlyphQuad& b) { return a.page < b.page; });
        m.glyphs = std::move(placed);
        setContentSize(Size(width, height));
        return;
    }
    if (m.kind == Impl::Kind::TrueType) {
        // Dropped first, so that a failure below leaves no texture of the old text.
        m.ttfTexture.reset();
        if (text_.empty()) {
            setContentSize(Size(0, 0));
            return;
        }
        TTF_Font* font = TtfFonts::instance().get(m.ttfPath, m.ttfSize, 0);
        if (!font) {
            setContentSize(Size(0, 0));
            return;
        }
        const int wrapAlign = m.align == TextAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                              : m.align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                             : TTF_WRAPPED_ALIGN_RIGHT;
        // The alignment is state of the cached font, which labels of the same path and size share,
        // so it is set before each rendering.
        TTF_SetFontWrappedAlign(font, wrapAlign);
        // White text, tinted at draw time; wrap length 0 breaks lines only at '\n'.
        SurfacePtr fill =
            toRGBA(TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), SDL_Color{255, 255, 255, 255}, 0));
        if (!fill) {
            ENGINE_LOG_ERROR("Label: cannot render \"%s\": %s", text_.c_str(), TTF_GetError());
            setContentSize(Size(0, 0));
            return;
        }
        SurfacePtr image = std::move(fill);
        if (m.outlineWidth > 0) {
            // The outlined text comes from a separate font entry, and the plain fill is laid over
            // it. If either step fails, the label is shown without its outline.
            if (TTF_Font* outlined = TtfFonts::instance().get(m.ttfPath, m.ttfSize, m.outlineWidth)) {
                TTF_SetFontWrappedAlign(outlined, wrapAlign);
                const SDL_Color oc{m.outlineColor.r, m.outlineColor.g, m.outlineColor.b, m.outlineColor.a};
                SurfacePtr back = toRGBA(TTF_RenderUTF8_Blended_Wrapped(outlined, text_.c_str(), oc, 0));
                if (back) {
                    // Blending lets the outline show through the transparent parts of the fill; a
                    // plain copy would erase it.
                    SDL_SetSurfaceBlendMode(image.get(), SDL_BLENDMODE_BLEND);
                    // The outline adds its width on every side, so the fill is moved in by that
                    // much from the left and top to line up.
                    SDL_Rect at{m.outlineWidth, m.outlineWidth, image->w, image->h};
                    SDL_BlitSurface(image.get(), nullptr, back.get(), &at);
                    image = std::move(back);
                }
            }
        }
        std::vector<uint8_t> rgba(static_cast<size_t>(image->w) * image->h * 4);
        SDL_LockSurface(image.get());
        // Copied row by row because the pitch may be larger than width * 4, while the texture data
        // must have no gaps.
        for (int row = 0; row < image->h; ++row)
            std::memcpy(&rgba[static_cast<size_t>(row) * image->w * 4],
                        static_cast<const uint8_t*>(image->pixels) + static_cast<size_t>(row) * image->pitch,
                        static_cast<size_t>(image->w) * 4);
        SDL_UnlockSurface(image.get());
        m.ttfTexture = Texture2D::createFromRGBA(image->w, image->h, std::move(rgba), "ttf:" + text_);
        setContentSize(m.ttfTexture ? Size(static_cast<float>(image->w), static_cast<float>(image->h))
                                    : Size(0, 0));
    }
}

void Label::draw(RenderQueue& queue, const AffineTransform& toWorld) {
    const Impl& m = *impl_;
    const Color3B c = getDisplayedColor();
    // The tint is premultiplied to match the blend function used for both sorts of label.
    const Color4B tint = premultiplied({c.r, c.g, c.b, mul255(getDisplayedOpacity(), m.textAlpha)});
    Vertex quad[4];
    if (m.kind == Impl::Kind::Bitmap) {
        for (const auto& g : m.glyphs) {
            buildQuad(toWorld, g.local, g.tex, tint, quad);
            queue.addQuad(m.font->page(g.page)->id(), BlendFunc::alphaPremultiplied(), quad);
        }
    } else if (m.kind == Impl::Kind::TrueType && m.ttfTexture) {
        const Size s = getContentSize();
        // The content size equals the image size in pixels, so the texture is drawn one to one
        // before the node's transform.
        buildQuad(toWorld, Rect(0, 0, s.width, s.height), TexRect{}, tint, quad);
        queue.addQuad(m.ttfTexture->id(), BlendFunc::alphaPremultiplied(), quad);
    }
}

}  // namespace engine
