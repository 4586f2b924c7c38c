#include "SoundBaker.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "AssetPath.h"
#include "AudioEncoder.h"
#include "Loudness.h"
#include "MidiRender.h"
#include "ParallelFor.h"
#include "Recipe.h"
#include "SoundSynth.h"

namespace {

// Short effects get finer coding: at the coarser setting the coder's noise around a sharp
// attack reaches back to the first samples and clicks.
constexpr float kEffectQuality = 0.6f;
constexpr float kMusicQuality = 0.4f;

bool isMusic(const Recipe& r) { return r.text("kind") == "music" || r.number("loop", 0) != 0; }

// A score's one-shot opens with a 3 ms fade, as a synthesised effect does.
Sound render(const Recipe& r) {
    if (r.text("kind") != "midi") return synthesize(r);
    Score score = scoreNamed(r.text("score"));
    if (isMusic(r) != (score.loopBeats > 0))
        throw std::runtime_error(r.origin + ": loop= does not fit the score");
    Sound sound = renderScore(score, BONBON_SOUND_FONT);
    if (!isMusic(r)) {
        const size_t fade = kSampleRate * 3 / 1000;
        for (size_t i = 0; i < fade && i < sound.frames(); ++i)
            for (int c = 0; c < sound.channels; ++c)
                sound.samples[i * 2 + c] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return sound;
}

struct Report {
    double before = 0, after = 0;
    float peak = 0;
};

double decibels(float level) { return 20 * std::log10(std::max(level, 1e-9f)); }

}  // namespace

void bakeSounds(const std::filesystem::path& recipeFile, const std::filesystem::path& root, unsigned threads,
                bool verbose) {
    const std::vector<Recipe> recipes = readRecipes(recipeFile);
    std::vector<Report> reports(recipes.size());
    const auto bake = [&](size_t i) {
        const Recipe& r = recipes[i];
        Sound sound = render(r);
        Report& report = reports[i];
        report.before = integratedLoudness(sound);
        matchLoudness(sound, r.number("loudness", isMusic(r) ? kMusicLufs : kEffectLufs), kPeakCeiling);
        report.after = integratedLoudness(sound);
        report.peak = samplePeak(sound);
        writeSound(sound, assetPath(root, r.name), isMusic(r) ? kMusicQuality : kEffectQuality);
    };
    // FluidSynth's first synth fills shared tables that a second one, started at the same
    // time on another thread, may read half-filled: the scores render one after the other,
    // as one task beside the synthesised effects.
    std::vector<size_t> scores, effects;
    for (size_t i = 0; i < recipes.size(); ++i)
        (recipes[i].text("kind") == "midi" ? scores : effects).push_back(i);
    parallelFor(effects.size() + 1, threads, [&](size_t task) {
        if (task < effects.size()) {
            bake(effects[task]);
            return;
        }
        for (size_t i : scores) bake(i);
    });
    if (!verbose) return;
    for (size_t i = 0; i < recipes.size(); ++i)
        std::printf("sound %-28s %6.1f LUFS -> %6.1f LUFS, peak %5.1f dBFS\n", recipes[i].name.c_str(),
                    reports[i].before, reports[i].after, decibels(reports[i].peak));
}
