#include "SoundBaker.h"

#include "AssetPath.h"
#include "AudioEncoder.h"
#include "ParallelFor.h"
#include "Recipe.h"
#include "SoundSynth.h"

void bakeSounds(const std::filesystem::path& recipeFile, const std::filesystem::path& root, unsigned threads) {
    const std::vector<Recipe> recipes = readRecipes(recipeFile);
    parallelFor(recipes.size(), threads, [&](size_t i) {
        writeSound(synthesize(recipes[i]), assetPath(root, recipes[i].name));
    });
}
