#include "SoundBaker.h"

#include "AssetPath.h"
#include "AudioEncoder.h"
#include "ParallelFor.h"
#include "Recipe.h"
#include "SoundSynth.h"

namespace {

// Short effects get finer coding: at the coarser setting the coder's noise around a sharp
// attack reaches back to the first samples and clicks.
constexpr float kEffectQuality = 0.6f;
constexpr float kMusicQuality = 0.4f;

}  // namespace

void bakeSounds(const std::filesystem::path& recipeFile, const std::filesystem::path& root, unsigned threads) {
    const std::vector<Recipe> recipes = readRecipes(recipeFile);
    parallelFor(recipes.size(), threads, [&](size_t i) {
        const float quality = recipes[i].text("kind") == "music" ? kMusicQuality : kEffectQuality;
        writeSound(synthesize(recipes[i]), assetPath(root, recipes[i].name), quality);
    });
}
