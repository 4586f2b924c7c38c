// Atlas file (<name>.plist beside <name>.png), an Apple XML property list:
//   root dict:
//     "texture"  string   PNG file name, in the folder of the plist
//     "scale"    real     texels per design unit (a 110 texel frame at scale 2 is 55 units)
//     "frames"   dict     frame name -> dict of integer "x", "y", "w", "h" in texels,
//                         origin at the top-left of the PNG; frames are never rotated or trimmed
//     "images"   dict     optional: picture file (path under the asset root) -> the same
//                         integer rectangle, where a copy of that file lies at 1 texel a unit
//                         (a font page may be cut to where its glyphs lie)
// Frames are 2 texels apart with their edge texels repeated once outwards, so filtering
// never pulls in a neighbour.
#include "AtlasBuilder.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "ImageWriter.h"
#include "PlistWriter.h"

namespace {

constexpr int kBorder = 2;  // per side: 1 texel extrusion + 1 clear

bool tryPack(std::vector<stbrp_rect>& rects, int width, int height) {
    stbrp_context context;
    std::vector<stbrp_node> nodes(static_cast<size_t>(width));
    stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
    stbrp_setup_heuristic(&context, STBRP_HEURISTIC_Skyline_BF_sortHeight);
    for (auto& rect : rects) rect.was_packed = 0;
    return stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 1;
}

}  // namespace

AtlasResult writeAtlas(const std::vector<AtlasFrame>& frames, const std::filesystem::path& dir,
                       const std::string& stem, double scale, int maxSize) {
    std::vector<stbrp_rect> rects(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = frames[i].image.width + 2 * kBorder;
        rects[i].h = frames[i].image.height + 2 * kBorder;
    }
    // Smallest power-of-two texture that holds everything, growing width before height.
    int width = 64, height = 64;
    while (!tryPack(rects, width, height)) {
        if (width == maxSize && height == maxSize)
            throw std::runtime_error("atlas " + stem + " does not fit " + std::to_string(maxSize) + "x" +
                                     std::to_string(maxSize));
        if (width <= height)
            width = std::min(maxSize, width * 2);
        else
            height = std::min(maxSize, height * 2);
    }

    Image texture(width, height);
    PlistWriter plist;
    plist.beginDict();
    plist.key("texture").string(stem + ".png");
    plist.key("scale").real(scale);
    plist.key("frames").beginDict();
    AtlasResult result{width, height, {}};
    std::vector<size_t> order(frames.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tie(frames[a].file, frames[a].name) < std::tie(frames[b].file, frames[b].name);
    });
    auto place = [&](bool files) {
        for (size_t i : order) {
            if (frames[i].file.empty() == files) continue;
            const stbrp_rect& rect = rects[i];
            const Image& image = frames[i].image;
            const int x = rect.x + kBorder, y = rect.y + kBorder;
            texture.blit(image, x, y);
            texture.extrude(x, y, image.width, image.height);
            plist.key(files ? frames[i].file : frames[i].name).beginDict();
            plist.key("x").integer(x).key("y").integer(y);
            plist.key("w").integer(image.width).key("h").integer(image.height);
            plist.endDict();
            if (!files) result.frameNames.push_back(frames[i].name);
        }
    };
    place(false);
    plist.endDict();
    if (std::any_of(frames.begin(), frames.end(), [](const AtlasFrame& f) { return !f.file.empty(); })) {
        plist.key("images").beginDict();
        place(true);
        plist.endDict();
    }
    plist.endDict();
    writePng(texture, dir / (stem + ".png"));
    plist.save(dir / (stem + ".plist"));
    return result;
}
