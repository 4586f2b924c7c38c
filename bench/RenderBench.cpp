// Frame cost of a typical play screen (300 atlas sprites and 30 bitmap-font labels) and the
// time to load the baked atlases. Draws through GL on SDL's offscreen driver when a context
// can be made, else through the null renderer (the label says which).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/engine/Animation.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/internal/BitmapFont.h"
#include "platform/engine/internal/RenderBackend.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Launch hook that builds nothing and reports success; each benchmark puts up its own scene or
// loads its own files afterwards.
class QuietDelegate : public ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override { return true; }
};

// An offscreen GL run when possible, else headless.
struct BenchApp {
    QuietDelegate delegate;
    // Declared after the delegate it is constructed with, so it is destroyed before it.
    std::unique_ptr<Application> app;
    // Whether the first, offscreen start succeeded. Labels report it, and the readback benchmark
    // skips itself when it is false.
    bool gl = false;

    BenchApp() {
        setLogLevel(LogLevel::Error);
        RunOptions o;
        o.video = RunOptions::Video::Offscreen;
        o.fast = true;
        app = std::make_unique<Application>(delegate, o);
        gl = app->start();
        if (!gl) {
            // The failed application is destroyed before the headless one is constructed;
            // assigning the new one directly would have both alive for a moment.
            app.reset();
            o.video = RunOptions::Video::Headless;
            app = std::make_unique<Application>(delegate, o);
            app->start();
        }
    }
};

// Calls rgba once for each pixel and takes the colour as 0xRRGGBBAA, so 0xff0000ff is opaque red.
void writePng(const fs::path& path, int w, int h, const std::function<uint32_t(int, int)>& rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = rgba(x, y);
            // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond w * 4.
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            // RGBA32 means R, G, B, A in memory order on any endianness, hence one byte at a time;
            // each assignment keeps only the low eight bits of the shifted value.
            p[0] = c >> 24, p[1] = c >> 16, p[2] = c >> 8, p[3] = c;
        }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

// A 256x64 atlas of eight 32x32 candies and a font page with the digits and a few letters.
fs::path writeFixtures() {
    // The process id keeps simultaneous runs apart. Within one process the path stays the same, so
    // a later call simply writes its files again.
    fs::path dir = fs::temp_directory_path() / ("bonbon-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    writePng(dir / "atlas.png", 256, 64, [](int x, int y) -> uint32_t {
        // Offset from the centre of the 32-pixel cell, from -16 to 15 on each axis.
        int dx = x % 32 - 16, dy = y % 32 - 16;
        // A disc of radius 15 (15 * 15 = 225), transparent outside. Pixel (40, 16) gives dx -8, dy
        // 0 and is inside; a cell's corner gives 512 and is outside.
        if (dx * dx + dy * dy > 225) return 0;
        // The column picks red, green or blue in turn by shifting the top byte down. Column 4
        // gives 4 % 3 = 1, a shift of 8, so 0x00ff00ff, opaque green.
        return 0xff000000u >> ((x / 32) % 3 * 8) | 0xff;
    });
    std::ofstream plist(dir / "atlas.plist");
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
             "<key>texture</key><string>atlas.png</string><key>scale</key><real>1</real><key>frames</"
             "key><dict>";
    // Sixteen frames, eight to a row: c10 lies at x 64, y 32. buildPlayScene asks for these names,
    // so the count here and its i % 16 must agree.
    for (int i = 0; i < 16; ++i)
        plist << "<key>c" << i << "</key><dict><key>x</key><integer>" << (i % 8) * 32
              << "</integer><key>y</key><integer>" << (i / 8) * 32
              << "</integer><key>w</key><integer>32</integer><key>h</key><integer>32</integer></dict>";
    plist << "</dict></dict></plist>\n";
    // Flushes the text to disk now; the font file's stream is closed by its destructor on return.
    plist.close();

    // A character's place in this string is its cell in the strip, and 16 characters of 8 pixels
    // fill the 128-pixel page exactly. A longer string needs a wider picture and scaleW.
    const std::string glyphs = "0123456789SCORE ";
    writePng(dir / "digits.png", 128, 16,
             [](int x, int y) -> uint32_t { return (x % 8 < 6 && y < 12) ? 0xffffffffu : 0; });
    std::ofstream fnt(dir / "digits.fnt");
    fnt << "info face=\"bench\" size=12\ncommon lineHeight=14 base=12 scaleW=128 scaleH=16 pages=1\n"
           "page id=0 file=\"digits.png\"\nchars count="
        << glyphs.size() << "\n";
    // For example 'S', at index 10, is written as id 83 with x 80.
    for (size_t i = 0; i < glyphs.size(); ++i)
        fnt << "char id=" << int(glyphs[i]) << " x=" << i * 8
            << " y=0 width=8 height=12 xoffset=0 yoffset=1 xadvance=7 page=0\n";
    return dir;
}

// 300 sprites on a board layer and 30 labels above them; interleaved puts a label after
// every ten sprites (each one breaks the batch).
std::shared_ptr<Scene> buildPlayScene(bool interleaved) {
    auto scene = Scene::create();
    auto board = Node::create();
    auto hud = Node::create();
    scene->addChild(board);
    // Added after the board, so its labels come above the sprites.
    scene->addChild(hud);
    for (int i = 0; i < 300; ++i) {
        auto s = Sprite::createWithSpriteFrameName("c" + std::to_string(i % 16));
        if (!s) continue;
        // Fifteen to a row, twenty rows: sprite 299 is in column 14, row 19, at (440, 706).
        s->setPosition(20.0f + (i % 15) * 30.0f, 60.0f + (i / 15) * 34.0f);
        s->setRotation(float(i % 7) * 3.0f);
        board->addChild(s);
        // True for 9, 19 and so on up to 299, which gives 30 labels, as many as the other layout
        // has.
        if (interleaved && i % 10 == 9) {
            auto l =
                Label::createWithBMFont("digits.fnt", std::string("SCORE ").append(std::to_string(i * 37)));
            if (l) {
                l->setPosition(s->getPosition());
                board->addChild(l);
            }
        }
    }
    if (!interleaved)
        for (int i = 0; i < 30; ++i) {
            // These numbers run to six digits, against five for the interleaved labels, so the
            // quads counters of the two layouts need not match.
            auto l = Label::createWithBMFont("digits.fnt",
                                             std::string("SCORE ").append(std::to_string(i * 12345)));
            if (!l) continue;
            l->setPosition(80.0f + (i % 3) * 160.0f, 120.0f + (i / 3) * 60.0f);
            hud->addChild(l);
        }
    return scene;
}

void BM_PlaySceneFrame(benchmark::State& state) {
    BenchApp bench;
    fs::path dir = writeFixtures();
    // Order matters from here: the root must point at the fixtures before the atlas loads, and the
    // frames must be cached before buildPlayScene looks them up by name.
    FileUtils::getInstance().setAssetRoot(dir.string());
    // FileUtils is shared by the whole process, so search paths set by another benchmark are
    // cleared.
    FileUtils::getInstance().setSearchPaths({});
    // Without the frames the sprites would be left out, and the figures would describe a nearly
    // empty scene.
    if (!SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas.plist")) {
        state.SkipWithError("bench atlas did not load");
        return;
    }
    Director& director = Director::getInstance();
    director.runWithScene(buildPlayScene(state.range(0) != 0));
    bench.app->stepFrame();                     // the scene switch happens at the start of a frame
    for (auto _ : state) director.drawScene();  // visit + submit
    // Both counters describe the last frame drawn, not a sum over the iterations.
    state.counters["draw_calls"] = director.lastDrawCalls();
    state.counters["quads"] = director.getRenderer().lastStats().quads;
    state.SetLabel(std::string(bench.gl ? "gl" : "null") +
                   (state.range(0) ? ", labels interleaved" : ", labels on top"));
    // Brings the application down before its asset directory is deleted; BenchApp's destructor
    // then has nothing left to do.
    bench.app.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_PlaySceneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Same scene, but each frame waits for the pixels (read back), so software GL's
// rasterising is counted too.
void BM_PlaySceneFrameWithReadback(benchmark::State& state) {
    BenchApp bench;
    // Checked before the fixtures are written, so this return leaves no directory behind.
    if (!bench.gl) {
        state.SkipWithError("no GL context");
        return;
    }
    fs::path dir = writeFixtures();
    FileUtils::getInstance().setAssetRoot(dir.string());
    FileUtils::getInstance().setSearchPaths({});
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas.plist");
    Director& director = Director::getInstance();
    director.runWithScene(buildPlayScene(false));
    bench.app->stepFrame();
    // Kept outside the loop so that its storage can be reused from frame to frame.
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    for (auto _ : state) {
        director.drawScene();
        director.getRenderer().readPixels(pixels, w, h);
    }
    state.counters["draw_calls"] = director.lastDrawCalls();
    bench.app.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_PlaySceneFrameWithReadback)->Unit(benchmark::kMillisecond);

// The position here is the argument of BM_LoadAtlas, so adding an entry means widening its
// DenseRange too.
const char* const kAtlases[] = {"res/assests/gameplay.plist", "res/assests/panelplist.plist",
                                "res/assests/panelsnew.plist", "res/assests/worlds.plist",
                                "res/assests/tilelist.plist"};

// On false the state is already marked as skipped, and the caller only has to return.
bool useBakedRoot(benchmark::State& state) {
    const fs::path root = BONBON_BENCH_ASSETS;
    if (!fs::exists(root / "res/assests/gameplay.plist")) {
        state.SkipWithError("no baked asset root (build the bonbon_assets target first)");
        return false;
    }
    FileUtils& files = FileUtils::getInstance();
    files.setAssetRoot(root.string());
    // Emptied before the two paths are added, so repeated calls do not pile them up.
    files.setSearchPaths({});
    files.addSearchPath("res");
    files.addSearchPath("res/panelccs");
    return true;
}

// All three caches have to go, or the next load could be answered from what the last one left.
void dropLoaded() {
    AnimationCache::getInstance().removeAll();
    SpriteFrameCache::getInstance().removeAll();
    TextureCache::getInstance().removeAllTextures();
}

// The loading screen's preload: the five atlases and two animation sets. Arg 0 loads the
// atlases one after another, arg 1 together (pictures decoded side by side), as the game does.
void BM_LoadBakedAtlases(benchmark::State& state) {
    BenchApp bench;
    if (!useBakedRoot(state)) return;
    // Loaded one by one after the atlases in both modes, so their cost is part of both figures.
    const char* animations[] = {"res/assests/myanimatio.plist", "res/assests/levelpageanimation.plist"};
    const bool together = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        dropLoaded();
        state.ResumeTiming();
        if (together) {
            if (!SpriteFrameCache::getInstance().addSpriteFramesWithFiles(
                    {std::begin(kAtlases), std::end(kAtlases)}))
                state.SkipWithError("an atlas did not load");
        } else {
            for (const char* a : kAtlases)
                if (!SpriteFrameCache::getInstance().addSpriteFramesWithFile(a)) state.SkipWithError(a);
        }
        for (const char* a : animations)
            if (!AnimationCache::getInstance().addAnimationsWithFile(a)) state.SkipWithError(a);
    }
    // The caches still hold the last iteration's load, so these sizes count one load however many
    // iterations ran.
    state.counters["frames"] = double(SpriteFrameCache::getInstance().size());
    state.counters["animations"] = double(AnimationCache::getInstance().size());
    state.SetLabel(std::string(bench.gl ? "gl upload" : "null renderer") +
                   (together ? ", together" : ", one by one"));
}
// Wall time, because decoding side by side can do work that the main thread's CPU time would not
// show.
BENCHMARK(BM_LoadBakedAtlases)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One atlas alone (decode and upload), by its place in the preload list.
void BM_LoadAtlas(benchmark::State& state) {
    BenchApp bench;
    if (!useBakedRoot(state)) return;
    const char* atlas = kAtlases[state.range(0)];
    for (auto _ : state) {
        state.PauseTiming();
        dropLoaded();
        state.ResumeTiming();
        if (!SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas)) state.SkipWithError(atlas);
    }
    // Names the file, since the benchmark's own name carries only the index.
    state.SetLabel(atlas);
}
// Both ends are included: 0 to 4 covers the five entries of kAtlases.
BENCHMARK(BM_LoadAtlas)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
