/*
 * Turns the SVG drawings listed in a manifest into picture files and packed atlases. Each recipe
 * becomes one or more jobs, one for each size or place it is wanted in. The jobs are rendered in
 * parallel, and those for single pictures write their file at once. Images bound for an atlas stay
 * in their job until a sequential pass sorts them by atlas and adds the frames handed in by the
 * caller. The jobs point into the recipe list, which therefore has to stay in place until the end.
 */
#include "ArtBaker.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#include "AssetPath.h"
#include "AtlasBuilder.h"
#include "ImageWriter.h"
#include "ParallelFor.h"
#include "Recipe.h"
#include "SvgRenderer.h"

namespace fs = std::filesystem;

namespace {

// Load order of the game; every atlas is written even when empty.
const char* const kAtlases[] = {"gameplay", "panelplist", "panelsnew", "worlds", "tilelist"};
constexpr double kAtlasScale = 2.0;

bool isAtlas(const std::string& target) {
    for (const char* atlas : kAtlases)
        if (target == atlas) return true;
    return false;
}

// The target can also be "hires" or "backdrop", for the extra copies of an image; these are
// written as files and go into no atlas.
struct Job {
    const Recipe* recipe;
    std::string target;  // atlas name or "image"
    int width, height;   // texels
    Image image;
};

// Texels a unit of the tiny copy of a background that wide screens show beside the game.
constexpr double kBackdropScale = 1.0 / 12.0;

// "a/b.png" -> "a/b@2x.png": the copy at twice the texels.
std::string hiresName(const std::string& name) {
    // Without a dot the mark goes at the end: "a/b" becomes "a/b@2x".
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name + "@2x";
    return name.substr(0, dot) + "@2x" + name.substr(dot);
}

// Rounds to the nearest texel but never below one: 5 units at 1/12 would round to 0 and become 1.
int texels(double units, double scale) { return std::max(1, static_cast<int>(std::lround(units * scale))); }

}  // namespace

ArtSummary bakeArt(const fs::path& artDir, const fs::path& root, unsigned threads,
                   std::vector<std::pair<std::string, AtlasFrame>> extra) {
    const std::vector<Recipe> recipes = readRecipes(artDir / "manifest.txt");
    std::vector<Job> jobs;
    std::set<std::string> seen;
    for (const Recipe& recipe : recipes) {
        // The name is also the output path or the frame name, so a second entry would collide with
        // the first.
        if (!seen.insert(recipe.name).second)
            throw std::runtime_error(recipe.origin + ": " + recipe.name + " listed twice");
        const double w = recipe.number("w"), h = recipe.number("h");
        for (const std::string& target : recipe.list("to")) {
            if (target == "image") {
                // Checked while the jobs are listed, so a wrong atlas name stops the bake before
                // anything is rendered.
                if (recipe.has("atlas") && !isAtlas(recipe.text("atlas")))
                    throw std::runtime_error(recipe.origin + ": unknown atlas " + recipe.text("atlas"));
                const double scale = recipe.number("texels", 1.0);
                jobs.push_back({&recipe, target, texels(w, scale), texels(h, scale), {}});
                // Rounded from the units and not from the smaller copy: a width of 10.3 at scale 1
                // gives 10 texels, and 21 here.
                if (recipe.has("hires"))
                    jobs.push_back({&recipe, "hires", texels(w, 2 * scale), texels(h, 2 * scale), {}});
                if (recipe.has("backdrop"))
                    jobs.push_back(
                        {&recipe, "backdrop", texels(w, kBackdropScale), texels(h, kBackdropScale), {}});
            } else if (isAtlas(target)) {
                jobs.push_back({&recipe, target, texels(w, kAtlasScale), texels(h, kAtlasScale), {}});
            } else {
                throw std::runtime_error(recipe.origin + ": unknown target " + target);
            }
        }
    }

    // Each call touches only its own job, and the list no longer grows, so the references stay
    // valid.
    parallelFor(jobs.size(), threads, [&](size_t i) {
        Job& job = jobs[i];
        job.image = renderSvg(artDir / job.recipe->text("svg"), job.width, job.height);
        if (job.target == "backdrop") {
            writePicture(job.image, assetPath(root, job.recipe->text("backdrop")));
            // Drops the pixels once they are on disk, so finished copies do not pile up in memory.
            job.image = Image();
        } else if (job.target == "hires") {
            writePicture(job.image, assetPath(root, hiresName(job.recipe->name)));
            job.image = Image();
        } else if (job.target == "image") {
            writePicture(job.image, assetPath(root, job.recipe->name));
            if (!job.recipe->has("atlas")) job.image = Image();
        }
    });

    std::map<std::string, std::vector<AtlasFrame>> atlases;
    ArtSummary summary;
    // Runs in manifest order, so the order of frames in an atlas does not depend on which thread
    // finished first.
    for (Job& job : jobs) {
        if (job.target == "backdrop" || job.target == "hires") continue;
        if (job.target == "image") {
            ++summary.images;
            // Such a picture enters the atlas with an empty name and its path relative to the root
            // as file.
            if (job.recipe->has("atlas"))
                atlases[job.recipe->text("atlas")].push_back(
                    {"", std::move(job.image), assetPath(fs::path(), job.recipe->name).generic_string()});
            continue;
        }
        atlases[job.target].push_back({job.recipe->name, std::move(job.image), {}});
    }
    for (auto& [atlas, frame] : extra) {
        if (!isAtlas(atlas)) throw std::runtime_error("unknown atlas " + atlas + " for " + frame.file);
        atlases[atlas].push_back(std::move(frame));
    }
    std::vector<std::string> names(std::begin(kAtlases), std::end(kAtlases));
    parallelFor(names.size(), threads, [&](size_t i) {
        writeAtlas(atlases[names[i]], root / "res" / "assests", names[i], kAtlasScale);
    });
    // Frames that carry a file are pictures known by path, so they are left out of the names.
    for (auto& [atlas, frames] : atlases)
        for (const AtlasFrame& frame : frames)
            if (frame.file.empty()) summary.frames.insert(frame.name);
    return summary;
}
