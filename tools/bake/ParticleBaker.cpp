// Particle file, an Apple XML property list:
//   root dict:
//     "texture"        string   image file name, found like any picture name
//     "maxParticles"   integer  live particles at most
//     "duration"       real     seconds the emitter runs; -1 = forever
//     "emissionRate"   real     particles per second
//     "life", "lifeVar"                  real  seconds
//     "angle", "angleVar"                real  degrees, 0 = +x, counter-clockwise
//     "speed", "speedVar"                real  units per second
//     "gravityX", "gravityY"             real  units per second squared
//     "posVarX", "posVarY"               real  units around the emitter
//     "startSize", "startSizeVar", "endSize"   real  units
//     "startSpin", "endSpin"             real  degrees
//     "startColor", "startColorVar", "endColor"  array of 4 reals r, g, b, a in 0..1
//     "additive"       integer  1 = additive blending, 0 = normal
#include "ParticleBaker.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "AssetPath.h"
#include "PlistWriter.h"
#include "Recipe.h"

namespace fs = std::filesystem;

namespace {

struct RealKey {
    const char* key;
    double fallback;
};

const RealKey kReals[] = {
    {"duration", 0.2}, {"emissionRate", 200}, {"life", 0.5},     {"lifeVar", 0.1},    {"angle", 90},
    {"angleVar", 180}, {"speed", 100},        {"speedVar", 30},  {"gravityX", 0},     {"gravityY", 0},
    {"posVarX", 0},    {"posVarY", 0},        {"startSize", 12}, {"startSizeVar", 4}, {"endSize", 2},
    {"startSpin", 0},  {"endSpin", 0},
};

void writeColor(PlistWriter& plist, const Recipe& recipe, const char* key, std::vector<double> fallback) {
    std::vector<double> color = recipe.has(key) ? recipe.numbers(key) : fallback;
    if (color.size() != 4) throw std::runtime_error(recipe.origin + ": " + key + " needs 4 values");
    plist.key(key).beginArray();
    for (double c : color) {
        if (c < 0 || c > 1) throw std::runtime_error(recipe.origin + ": " + key + " values lie in 0..1");
        plist.real(c);
    }
    plist.endArray();
}

}  // namespace

void bakeParticles(const fs::path& recipeFile, const fs::path& root) {
    for (const Recipe& recipe : readRecipes(recipeFile)) {
        const std::string texture = recipe.text("texture");
        if (!fs::exists(assetPath(root, texture)))
            throw std::runtime_error(recipe.origin + ": texture " + texture + " was not baked");
        PlistWriter plist;
        plist.beginDict();
        plist.key("texture").string(texture);
        plist.key("maxParticles").integer(static_cast<long long>(recipe.number("maxParticles", 50)));
        for (const RealKey& real : kReals) plist.key(real.key).real(recipe.number(real.key, real.fallback));
        writeColor(plist, recipe, "startColor", {1, 1, 1, 1});
        writeColor(plist, recipe, "startColorVar", {0, 0, 0, 0});
        writeColor(plist, recipe, "endColor", {1, 1, 1, 0});
        plist.key("additive").integer(recipe.number("additive", 1) != 0 ? 1 : 0);
        plist.endDict();
        plist.save(assetPath(root, recipe.name));
    }
}
