// Bitmap font: AngelCode BMFont text format, one page PNG beside the .fnt:
//   info face="<face>" size=<px> bold=0 italic=0 charset="" unicode=1 stretchH=<percent> smooth=1
//        aa=1 padding=0,0,0,0 spacing=2,2 outline=<px>
//   common lineHeight=<px> base=<px> scaleW=<page width> scaleH=<page height> pages=1 packed=0
//   page id=0 file="<page>.png"
//   chars count=<n>
//   char id=<code> x= y= width= height= xoffset= yoffset= xadvance= page=0 chnl=15
//   kernings count=<n>                 (only when the font has pair kerning)
//   kerning first=<code> second=<code> amount=<px>
// One texel is one design unit. Glyphs hold ASCII 32..126 (or, with chars=, the space and
// the characters given); the fill is white (labels are
// tinted by the game), with an optional dark outline and drop shadow.
#include "FontBaker.h"

#include <ft2build.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <stb_rect_pack.h>

#include "AssetPath.h"
#include "Image.h"
#include "ImageWriter.h"
#include "Recipe.h"

namespace fs = std::filesystem;

namespace {

using Color = std::array<float, 3>;

// Reads three pairs of hex digits into 0..1 channels: ff8000 gives 1.0, 0.502 and 0. There is no
// leading # and no alpha.
Color parseColor(const Recipe& recipe, const std::string& key, const std::string& fallback) {
    const std::string hex = recipe.text(key, fallback);
    if (hex.size() != 6) throw std::runtime_error(recipe.origin + ": " + key + " wants rrggbb");
    Color color{};
    for (int i = 0; i < 3; ++i)
        color[i] = static_cast<float>(std::stoi(hex.substr(i * 2, 2), nullptr, 16)) / 255.0f;
    return color;
}

// Walks the font folders recursively and returns the first file whose name matches exactly, so
// /usr/share/fonts wins over /usr/local/share/fonts.
fs::path findFont(const Recipe& recipe) {
    const std::string file = recipe.text("font");
    for (const char* dir : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->path().filename() == file) return it->path();
    }
    // Without package= in the recipe the message still reads as a sentence, ending in "install the
    // Debian package that ships it".
    throw std::runtime_error(recipe.origin + ": font " + file + " not found; install the Debian package " +
                             recipe.text("package", "that ships it"));
}

// Owns the FreeType library. It must outlive each face, stroker and glyph made from it, so
// bakeFonts creates it before any font is opened.
struct FtLibrary {
    FT_Library lib = nullptr;
    FtLibrary() {
        if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType does not start");
    }
    ~FtLibrary() { FT_Done_FreeType(lib); }
    FtLibrary(const FtLibrary&) = delete;
    FtLibrary& operator=(const FtLibrary&) = delete;
};

struct GlyphDeleter {
    void operator()(FT_GlyphRec_* glyph) const { FT_Done_Glyph(glyph); }
};
using GlyphPtr = std::unique_ptr<FT_GlyphRec_, GlyphDeleter>;

// A coverage bitmap placed relative to the pen: left/top as FreeType gives them.
struct Coverage {
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<uint8_t> alpha;
    // Returning 0 outside lets the cell loop sample fill, outline and shifted shadow at the same
    // texel without checking their differing bounds.
    float at(int x, int y) const {  // x, y in bitmap space; 0 outside
        if (x < 0 || y < 0 || x >= width || y >= rows) return 0;
        return alpha[static_cast<size_t>(y) * width + x] / 255.0f;
    }
};

// Renders a copy of the glyph, so one source can be rasterized twice: plain with a null stroker,
// then grown by the outline. A glyph without ink, such as the space, gives a Coverage of zero
// size.
Coverage rasterize(FT_Glyph source, FT_Stroker stroker) {
    FT_Glyph copy = nullptr;
    if (FT_Glyph_Copy(source, &copy)) throw std::runtime_error("glyph copy failed");
    GlyphPtr owner(copy);
    FT_Glyph glyph = copy;
    // The last arguments pick the outside border and destroy the input glyph on success. On
    // failure the copy stays alive and owner still frees it.
    if (stroker && FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1))
        throw std::runtime_error("glyph stroke failed");
    // The call above has already freed the old glyph if it put a new one in its place, so owner
    // lets go without deleting and takes the current pointer. The same holds after
    // FT_Glyph_To_Bitmap.
    owner.release();
    owner.reset(glyph);
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1))
        throw std::runtime_error("glyph render failed");
    owner.release();
    owner.reset(glyph);
    auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
    Coverage cov;
    cov.left = bitmap->left;
    cov.top = bitmap->top;
    cov.width = static_cast<int>(bitmap->bitmap.width);
    cov.rows = static_cast<int>(bitmap->bitmap.rows);
    cov.alpha.resize(static_cast<size_t>(cov.width) * cov.rows);
    // Rows are copied texel by texel because FreeType's pitch may be larger than the width, while
    // alpha has no gaps.
    for (int y = 0; y < cov.rows; ++y)
        for (int x = 0; x < cov.width; ++x)
            cov.alpha[static_cast<size_t>(y) * cov.width + x] =
                bitmap->bitmap.buffer[y * bitmap->bitmap.pitch + x];
    return cov;
}

// The offsets place the cell relative to the pen and the top of the line; x and y are its place on
// the page, set after packing. The image stays empty for a glyph without ink.
struct Glyph {
    int code = 0;
    Image image;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int x = 0, y = 0;
};

// Straight-alpha "over" of colour c with alpha a onto the texel.
void over(uint8_t* dst, const Color& c, float a) {
    // Also guards the division below: on a clear texel, a = 0 would make oa 0.
    if (a <= 0) return;
    const float da = dst[3] / 255.0f;
    const float oa = a + da * (1 - a);
    for (int i = 0; i < 3; ++i) {
        const float d = dst[i] / 255.0f;
        // Dividing by oa turns the weighted sum back into straight alpha. Black at a = 0.5 over
        // opaque white gives oa = 1 and 127.5, rounded to 128; on a clear texel the result is c
        // itself.
        dst[i] = static_cast<uint8_t>(std::lround(255 * (c[i] * a + d * da * (1 - a)) / oa));
    }
    dst[3] = static_cast<uint8_t>(std::lround(255 * oa));
}

// Fills `forAtlas` (when given) with the used part of the page and its file name.
void bakeBitmapFont(const Recipe& recipe, const fs::path& fontFile, const fs::path& root, FT_Library lib,
                    AtlasFrame* forAtlas) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib, fontFile.c_str(), 0, &face))
        throw std::runtime_error("cannot open " + fontFile.string());
    // Closes the face on every way out, including the throws below.
    std::unique_ptr<FT_FaceRec_, FT_Error (*)(FT_Face)> faceOwner(face, &FT_Done_Face);
    const int size = static_cast<int>(recipe.number("size"));
    const int outline = static_cast<int>(recipe.number("outline", 0));
    const int shadow = static_cast<int>(recipe.number("shadow", 0));
    const Color fillTop = parseColor(recipe, "fill", "ffffff");
    // Falls back to the fill colour, so a recipe without fillBottom gets a flat fill instead of a
    // gradient.
    const Color fillBottom = parseColor(recipe, "fillBottom", recipe.text("fill", "ffffff"));
    const Color outlineColor = parseColor(recipe, "outlineColor", "000000");
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    // stretch= narrows (below 1) or widens the glyphs: tall numbers that still fit side by side.
    const double stretch = recipe.number("stretch", 1.0);
    if (stretch != 1.0) {
        // FreeType matrices are 16.16 fixed point: stretch 0.8 becomes 52429, and 0x10000 keeps
        // the height at 1. The transform acts on glyphs loaded later, advance included, so it must
        // be set before the glyph loop.
        FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(stretch * 65536.0)), 0, 0, 0x10000};
        FT_Set_Transform(face, &matrix, nullptr);
    }

    FT_Stroker stroker = nullptr;
    if (outline > 0) {
        FT_Stroker_New(lib, &stroker);
        // The radius is in 1/64 pixel: an outline of 3 is 192 and grows the shape by 3 pixels on
        // each side.
        FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    std::unique_ptr<FT_StrokerRec_, void (*)(FT_Stroker)> strokerOwner(stroker, &FT_Stroker_Done);

    // Face metrics are in 1/64 pixel, hence the shifts by 6. With ascender 30, height 38 and
    // outline 2, base is 32 and lineHeight 42, leaving room for the outline above and below.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>(face->size->metrics.height >> 6) + 2 * outline;
    const int base = ascender + outline;
    // A font that only ever shows numbers bakes only their characters, and can be large.
    std::vector<int> codes;
    const std::string only = recipe.text("chars", "");
    if (only.empty()) {
        for (int code = 32; code <= 126; ++code) codes.push_back(code);
    } else {
        // The space is baked even when chars= lacks it. Repeats and characters outside 33..126 are
        // dropped: "0120" gives 32, 48, 49, 50.
        codes.push_back(32);
        for (unsigned char c : only)
            if (c > 32 && c <= 126 && std::find(codes.begin(), codes.end(), c) == codes.end())
                codes.push_back(c);
        std::sort(codes.begin(), codes.end());
    }
    std::vector<Glyph> glyphs;
    for (int code : codes) {
        // FT_LOAD_NO_BITMAP skips bitmaps embedded in the font, as only an outline can be stroked.
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_NO_BITMAP))
            throw std::runtime_error(recipe.origin + ": font has no glyph " + std::to_string(code));
        FT_Glyph raw = nullptr;
        if (FT_Get_Glyph(face->glyph, &raw)) throw std::runtime_error("cannot take glyph");
        GlyphPtr source(raw);
        Glyph glyph;
        glyph.code = code;
        glyph.xadvance = static_cast<int>(face->glyph->advance.x >> 6) + outline;
        Coverage fill = rasterize(source.get(), nullptr);
        // A glyph without ink keeps its code and advance but gets no cell, so text still moves on
        // over a space.
        if (fill.width == 0 || fill.rows == 0) {
            glyphs.push_back(std::move(glyph));
            continue;
        }
        // Without an outline the fill doubles as the edge, so the shadow code below works in both
        // cases.
        Coverage edge = outline > 0 ? rasterize(source.get(), stroker) : fill;
        // The cell spans the outline plus the shadow below it.
        const int left = std::min(fill.left, edge.left), top = std::max(fill.top, edge.top);
        const int right = std::max(fill.left + fill.width, edge.left + edge.width);
        // Measured downwards from the baseline. An edge with top 22 and 29 rows reaches 7 below
        // it; a shadow of 3 makes that 10, and the cell is 22 + 10 = 32 high.
        const int bottom = std::max(fill.rows - fill.top, edge.rows - edge.top) + shadow;
        Image cell(right - left, top + bottom);
        for (int y = 0; y < cell.height; ++y) {
            for (int x = 0; x < cell.width; ++x) {
                const int px = x + left, py = top - y;  // pen space, y up
                uint8_t* dst = cell.at(x, y);
                // Layers go from back to front: shadow, outline, fill. The shadow reads the edge
                // shape from `shadow` rows higher up, which draws it that much lower, at 35
                // percent black.
                if (shadow > 0)
                    over(dst, {0, 0, 0}, 0.35f * edge.at(px - edge.left, edge.top - (py + shadow)));
                if (outline > 0) over(dst, outlineColor, edge.at(px - edge.left, edge.top - py));
                // The gradient runs from the top of the cell over the fill's height: with 20 fill
                // rows, y = 5 gives 0.25, and from y = 20 on it stays at fillBottom.
                const float t = std::clamp(static_cast<float>(y) / std::max(1, fill.rows), 0.0f, 1.0f);
                Color c{};
                for (int i = 0; i < 3; ++i) c[i] = fillTop[i] + (fillBottom[i] - fillTop[i]) * t;
                over(dst, c, fill.at(px - fill.left, fill.top - py));
            }
        }
        // Adding the outline moves each cell right by its width, so a glyph whose outline starts
        // at -2 begins at the pen instead of left of it.
        glyph.xoffset = left + outline;
        // Distance from the top of the line to the top of the cell: base 32 and top 22 give 10.
        glyph.yoffset = base - top;
        glyph.image = std::move(cell);
        glyphs.push_back(std::move(glyph));
    }

    // Pack the cells, 2 texels apart.
    std::vector<stbrp_rect> rects(glyphs.size());
    // Each cell gets one clear texel on each side. Empty glyphs are packed too, as 2 x 2
    // rectangles, which keeps rects and glyphs in step by index.
    for (size_t i = 0; i < glyphs.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = glyphs[i].image.width + 2;
        rects[i].h = glyphs[i].image.height + 2;
    }
    int width = 256, height = 128;
    // Tries 256x128, then 256x256, 512x256, 512x512 and so on. Each try needs a fresh context,
    // with as many nodes as the page is wide so that the packer can use every column.
    for (;;) {
        stbrp_context context;
        std::vector<stbrp_node> nodes(static_cast<size_t>(width));
        stbrp_init_target(&context, width, height, nodes.data(), width);
        if (stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) break;
        if (width > 4096) throw std::runtime_error(recipe.origin + ": glyphs do not fit");
        if (width <= height)
            width *= 2;
        else
            height *= 2;
    }
    Image page(width, height);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // stb_rect_pack hands the rectangles back in their original order, so index i still
        // belongs to glyph i. The 1 skips the clear border.
        glyphs[i].x = rects[i].x + 1;
        glyphs[i].y = rects[i].y + 1;
        if (glyphs[i].image.width > 0) page.blit(glyphs[i].image, glyphs[i].x, glyphs[i].y);
    }

    const fs::path fntFile = assetPath(root, recipe.name);
    const std::string pageName = fntFile.stem().string() + ".png";
    // Must come before the .fnt is opened: writePng creates the folder that both files share.
    writePng(page, fntFile.parent_path() / pageName);
    if (forAtlas) {
        // Up to the glyphs' far edges and their one clear texel; the rest of the page is clear.
        int usedW = 1, usedH = 1;
        for (const Glyph& g : glyphs)
            if (g.image.width > 0) {
                // A 20 texel wide glyph at x = 1 needs 1 + 20 + 1 = 22 columns.
                usedW = std::max(usedW, std::min(width, g.x + g.image.width + 1));
                usedH = std::max(usedH, std::min(height, g.y + g.image.height + 1));
            }
        Image used(usedW, usedH);
        for (int y = 0; y < usedH; ++y) std::copy(page.at(0, y), page.at(0, y) + usedW * 4, used.at(0, y));
        forAtlas->image = std::move(used);
        // An empty root leaves the path relative to the asset root: fonts/big.fnt gives
        // res/fonts/big.png. The frame's name stays empty, and file being set is what makes
        // writeAtlas list it under "images".
        forAtlas->file = assetPath(fs::path(), recipe.name).parent_path().generic_string() + "/" + pageName;
    }
    std::ofstream out(fntFile);
    out << "info face=\"" << face->family_name << "\" size=" << size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=" << std::lround(stretch * 100)
        << " smooth=1 aa=1 padding=0,0,0,0 spacing=2,2 outline=" << outline << "\n";
    // The size is that of the whole page, not of the part cut out for the atlas, as glyph
    // positions refer to the page file.
    out << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << width
        << " scaleH=" << height << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << pageName << "\"\n";
    out << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs)
        out << "char id=" << g.code << " x=" << (g.image.width ? g.x : 0)
            << " y=" << (g.image.width ? g.y : 0) << " width=" << g.image.width
            << " height=" << g.image.height << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
            << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    if (FT_HAS_KERNING(face)) {
        // Pairs are collected first because their count is written ahead of them. All ordered
        // pairs of baked codes are tried, 95 * 95 = 9025 for the full set, and those without a
        // whole pixel of kerning are left out.
        std::vector<std::array<int, 3>> pairs;
        for (int a : codes)
            for (int b : codes) {
                FT_Vector kern{};
                FT_Get_Kerning(face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b),
                               FT_KERNING_DEFAULT, &kern);
                if (kern.x >> 6) pairs.push_back({a, b, static_cast<int>(kern.x >> 6)});
            }
        if (!pairs.empty()) {
            out << "kernings count=" << pairs.size() << "\n";
            for (const auto& p : pairs)
                out << "kerning first=" << p[0] << " second=" << p[1] << " amount=" << p[2] << "\n";
        }
    }
    if (!out) throw std::runtime_error("cannot write " + fntFile.string());
}

}  // namespace

// Handles each recipe in file order. copy= is tested first, so it wins over atlas=; a recipe with
// neither only writes its font files. The returned pairs hold the atlas name and the page to pack,
// ready for bakeArt's `extra`.
std::vector<std::pair<std::string, AtlasFrame>> bakeFonts(const fs::path& recipeFile, const fs::path& root) {
    FtLibrary ft;
    std::vector<std::pair<std::string, AtlasFrame>> pages;
    for (const Recipe& recipe : readRecipes(recipeFile)) {
        const fs::path fontFile = findFont(recipe);
        if (recipe.has("copy")) {
            const fs::path target = assetPath(root, recipe.name);
            fs::create_directories(target.parent_path());
            fs::copy_file(fontFile, target, fs::copy_options::overwrite_existing);
        } else if (recipe.has("atlas")) {
            AtlasFrame page;
            bakeBitmapFont(recipe, fontFile, root, ft.lib, &page);
            pages.emplace_back(recipe.text("atlas"), std::move(page));
        } else {
            bakeBitmapFont(recipe, fontFile, root, ft.lib, nullptr);
        }
    }
    return pages;
}
