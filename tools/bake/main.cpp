// bake: turns the asset sources (assets/) into the asset root the game reads.
//   bake --src <assets dir> --out <asset root> [--stamp <file>] [--jobs <n>] [--sounds-only]
// --sounds-only bakes the sounds alone and prints each one's loudness.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "AnimationBaker.h"
#include "ArtBaker.h"
#include "FontBaker.h"
#include "LevelCopier.h"
#include "ParticleBaker.h"
#include "SoundBaker.h"

namespace fs = std::filesystem;

namespace {

int usage() {
    std::fprintf(
        stderr,
        "usage: bake --src <assets dir> --out <asset root> [--stamp <file>] [--jobs <n>] [--sounds-only]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path src, out, stamp;
    // hardware_concurrency() may return 0 when the count is unknown, hence the lower bound of 1.
    unsigned jobs = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    bool soundsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sounds-only") {
            soundsOnly = true;
            continue;
        }
        // Every option from here on takes a value, so one standing last on the line is a usage
        // error.
        if (i + 1 >= argc) return usage();
        if (arg == "--src")
            src = argv[++i];
        else if (arg == "--out")
            out = argv[++i];
        else if (arg == "--stamp")
            stamp = argv[++i];
        else if (arg == "--jobs")
            jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else
            return usage();
    }
    if (src.empty() || out.empty()) return usage();
    const auto started = std::chrono::steady_clock::now();
    try {
        fs::create_directories(out);
        // This path returns early: it bakes on the main thread's call with all jobs and leaves the
        // stamp untouched.
        if (soundsOnly) {
            bakeSounds(src / "sound" / "sounds.txt", out, jobs, true);
            return 0;
        }
        // Sounds take their own threads while the art renders.
        std::exception_ptr soundFailure;
        // The thread writes soundFailure by reference, so that variable is declared first and
        // outlives it. If a step below throws, the jthread's destructor joins before the handler
        // runs.
        std::jthread sounds([&] {
            try {
                bakeSounds(src / "sound" / "sounds.txt", out, std::max(1u, jobs / 2));
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it is kept
                // and rethrown on the main thread.
                soundFailure = std::current_exception();
            }
        });
        // Fonts first: pages that join an atlas are packed with the art.
        auto fontPages = bakeFonts(src / "fonts" / "fonts.txt", out);
        const ArtSummary art = bakeArt(src / "art", out, jobs, std::move(fontPages));
        // Needs the frames from bakeArt, so it cannot move above it.
        bakeAnimations(src / "art" / "animations.txt", out, art.frames);
        bakeParticles(src / "art" / "particles.txt", out);
        const int levels = copyLevels(src / "levels", out);
        // soundFailure may be read only after the join; before it, the other thread could still be
        // writing.
        sounds.join();
        if (soundFailure) std::rethrow_exception(soundFailure);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("bake: %zu frames, %zu images, %d levels into %s in %.1f s\n", art.frames.size(),
                    art.images, levels, out.c_str(), seconds);
        // Written last, so a stamp appears only after every step has succeeded.
        if (!stamp.empty()) {
            fs::create_directories(stamp.parent_path());
            std::ofstream(stamp) << "baked\n";
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bake: %s\n", e.what());
        return 1;
    }
    return 0;
}
