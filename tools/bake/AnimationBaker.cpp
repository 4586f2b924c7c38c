// Animation file (res/assests/<name>.plist), an Apple XML property list:
//   root dict:
//     "animations"  dict  animation name -> dict:
//        "frames"  array of strings  atlas frame names, each in one of the five atlases
//        "delay"   real              seconds each frame shows
//        "loops"   integer           times the frame list plays (1 when absent)
#include "AnimationBaker.h"

#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

#include "PlistWriter.h"
#include "Recipe.h"

namespace fs = std::filesystem;

namespace {

// Splits at the last colon and the last dash, so the format itself may contain both. In
// match5_%d.png:1-6 the colon is at 13 and the dash at 15, giving 1 and 6. A dash found only
// before the colon means the range is missing, and that throws.
std::vector<std::string> expandFrames(const Recipe& recipe) {
    const std::string spec = recipe.text("frames");
    const size_t colon = spec.rfind(':');
    const size_t dash = spec.rfind('-');
    if (colon == std::string::npos || dash == std::string::npos || dash < colon)
        throw std::runtime_error(recipe.origin + ": frames= wants <format>:<first>-<last>");
    const std::string format = spec.substr(0, colon);
    const int first = std::stoi(spec.substr(colon + 1, dash - colon - 1));
    const int last = std::stoi(spec.substr(dash + 1));
    std::vector<std::string> names;
    // Both ends are included, and a first above last gives an empty list.
    for (int i = first; i <= last; ++i) {
        char buffer[256];
        // The format gets one int, so it must hold one conversion for it, such as %d. Names are
        // cut at 255 characters.
        std::snprintf(buffer, sizeof buffer, format.c_str(), i);
        names.emplace_back(buffer);
    }
    return names;
}

}  // namespace

void bakeAnimations(const fs::path& recipeFile, const fs::path& root,
                    const std::set<std::string>& atlasFrames) {
    // Animations are grouped because each plist is written whole, once. The pointers lead into
    // recipes, which is const and lives until the function ends.
    std::map<std::string, std::vector<const Recipe*>> files;
    const std::vector<Recipe> recipes = readRecipes(recipeFile);
    for (const Recipe& recipe : recipes) files[recipe.text("file")].push_back(&recipe);
    for (const auto& [file, animations] : files) {
        PlistWriter plist;
        plist.beginDict().key("animations").beginDict();
        for (const Recipe* recipe : animations) {
            plist.key(recipe->name).beginDict();
            plist.key("frames").beginArray();
            for (const std::string& frame : expandFrames(*recipe)) {
                // Runs before save, so a plist with an unknown frame is not written, though files
                // earlier in name order already are.
                if (!atlasFrames.count(frame))
                    throw std::runtime_error(recipe->origin + ": animation " + recipe->name +
                                             " names frame " + frame + ", which no atlas holds");
                plist.string(frame);
            }
            plist.endArray();
            plist.key("delay").real(recipe->number("delay", 0.05));
            // The cast drops any fraction: 2.7 becomes 2.
            plist.key("loops").integer(static_cast<long long>(recipe->number("loops", 1)));
            plist.endDict();
        }
        plist.endDict().endDict();
        plist.save(root / "res" / "assests" / (file + ".plist"));
    }
}
