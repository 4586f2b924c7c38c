// Draws real scenes through GL (SDL's offscreen driver) and reads pixels back at known
// places. Skipped when no GL context can be made.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "../../support/LibraryLeaksIgnored.h"
#include "../../support/PngFile.h"
#include "../../support/TempDir.h"
#include "platform/engine/Application.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/internal/RenderBackend.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

// Writes a PNG whose pixels come from `paint(x, y)`.
void writePng(const fs::path& path, int w, int h, const std::function<Rgba(int, int)>& paint) {
    // Packs the colour with red in the top byte, so {40, 40, 40, 255} becomes 0x282828ff.
    ASSERT_TRUE(testsupport::writePng(path, w, h, [&paint](int x, int y) {
        const Rgba c = paint(x, y);
        return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | uint32_t(c.a);
    }));
}

// The temporary stream closes at the end of the statement, so the file is complete when the
// function returns.
void writeText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Atlas 64x32 texels at 2 texels a unit: red, grey and green squares and a picture whose
// left half is opaque and right half clear.
void writeFixtures(const fs::path& dir) {
    // y counts from the top of the picture here. The right half, from x = 32, is the half-clear
    // picture split at x = 48; the left half has red and grey above y = 16 and green below red.
    writePng(dir / "atlas.png", 64, 32, [](int x, int y) -> Rgba {
        if (x >= 32) return x < 48 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
        if (y < 16) return x < 16 ? Rgba{255, 0, 0, 255} : Rgba{40, 40, 40, 255};
        return x < 16 ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 0, 0};
    });
    // Positions and sizes are in texels; at the atlas scale of 2 a 16-texel frame is 8 units wide.
    auto frame = [](const char* name, int x, int y, int w, int h) {
        return std::string("<key>") + name + "</key><dict><key>x</key><integer>" + std::to_string(x) +
               "</integer><key>y</key><integer>" + std::to_string(y) + "</integer><key>w</key><integer>" +
               std::to_string(w) + "</integer><key>h</key><integer>" + std::to_string(h) +
               "</integer></dict>\n";
    };
    writeText(dir / "atlas.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
              "<key>texture</key><string>atlas.png</string>\n<key>scale</key><real>2</real>\n"
              "<key>frames</key><dict>\n" +
                  frame("red.png", 0, 0, 16, 16) + frame("grey.png", 16, 0, 16, 16) +
                  frame("green.png", 0, 16, 16, 16) + frame("half.png", 32, 0, 32, 32) +
                  "</dict></dict></plist>\n");
    // One glyph, 'A': an 8x8 white square that fills its whole cell.
    writePng(dir / "font.png", 16, 16, [](int x, int y) -> Rgba {
        return x < 8 && y < 8 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
    });
    writeText(dir / "font.fnt",
              "info face=\"fixture\" size=8\n"
              "common lineHeight=8 base=8 scaleW=16 scaleH=16 pages=1\n"
              "page id=0 file=\"font.png\"\n"
              "chars count=1\n"
              "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n");
}

// Hands the application a first scene made by a test's closure. The application is given a
// reference to the delegate, so the delegate has to outlive it.
class SceneDelegate : public ApplicationDelegate {
public:
    explicit SceneDelegate(std::function<void(Scene&)> build) : build_(std::move(build)) {}
    bool applicationDidFinishLaunching() override {
        auto scene = Scene::create();
        // The scene is filled before the director gets it, so the first frame already shows
        // everything. A failed ASSERT inside the closure leaves only the closure, and the scene
        // still runs.
        build_(*scene);
        Director::getInstance().runWithScene(scene);
        return true;
    }

private:
    std::function<void(Scene&)> build_;
};

// Placed by its lower-left corner, with y upwards, unlike frameSprite(), whose position is the
// centre.
std::shared_ptr<LayerColor> rect(Color4B c, float x, float y, float w, float h) {
    auto layer = LayerColor::create(c, w, h);
    layer->setPosition(x, y);
    return layer;
}

// Needs the atlas frames in the cache already. An unknown name marks the test as failed and yields
// an empty sprite, so the closure can go on without a null check.
std::shared_ptr<Sprite> frameSprite(const char* name, float x, float y, float scale) {
    auto s = Sprite::createWithSpriteFrameName(name);
    EXPECT_NE(s, nullptr) << name;
    if (!s) return Sprite::create();
    s->setPosition(x, y);
    s->setScale(scale);
    return s;
}

// Runs one application per drawFrame() call and keeps the pixels it read back. A test draws first
// and then checks points with expectColor(), which works on the stored copy, so the application
// may be gone by then.
class RenderOffscreenTest : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last, so it is in place for the whole life of the
    // application.
    testsupport::LibraryLeaksIgnored ignoreDriverLeaks_;
    void SetUp() override {
        writeFixtures(dir_);
        // FileUtils is shared by the whole process, so both settings are replaced to keep paths
        // from an earlier test out.
        FileUtils::getInstance().setAssetRoot(dir_.string());
        FileUtils::getInstance().setSearchPaths({});
    }
    // Ends the application while the delegate it refers to and the asset directory still exist.
    void TearDown() override { app_.reset(); }
    // Starts an offscreen run whose first scene `build` fills, draws one frame and reads
    // it back. False when no GL context can be had.
    bool drawFrame(std::function<void(Scene&)> build) {
        // Replaces the delegate, so an application from an earlier call must be reset first; it
        // would otherwise refer to a destroyed one.
        delegate_ = std::make_unique<SceneDelegate>(std::move(build));
        RunOptions options;
        options.video = RunOptions::Video::Offscreen;
        options.fast = true;
        // Empty unless the test sets it before calling drawFrame().
        options.programCache = programCache_;
        app_ = std::make_unique<Application>(*delegate_, options);
        if (!app_->start()) return false;
        app_->stepFrame();
        Director::getInstance().drawScene();
        int w = 0, h = 0;
        EXPECT_TRUE(Director::getInstance().getRenderer().readPixels(pixels_, w, h));
        // The size is checked because the points in the tests assume one pixel per unit.
        EXPECT_EQ(w, 480);
        EXPECT_EQ(h, 800);
        width_ = w, height_ = h;
        return true;
    }
    // Pixel at design point (x, y); the frame is 480x800 pixels, so one unit is one pixel.
    Rgba at(int x, int y) const {
        // Rows are stored from the top while design y grows upwards. For (60, 700) the row is 800
        // - 1 - 700 = 99 and the offset (99 * 480 + 60) * 4 = 190320. There is no range check: x
        // must be 0..479 and y 0..799.
        const uint8_t* p = &pixels_[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void expectColor(int x, int y, Rgba want, int tolerance = 3) const {
        Rgba got = at(x, y);
        // Compares red, green and blue but not alpha; the tolerance absorbs rounding in blending.
        // The bytes are promoted to int, so the differences can be negative before abs.
        EXPECT_TRUE(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                    std::abs(got.b - want.b) <= tolerance)
            << "at (" << x << ", " << y << "): got " << int(got.r) << "," << int(got.g) << "," << int(got.b)
            << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
    }

    testsupport::TempDir tmp_{"bonbon-render-"};
    fs::path dir_ = tmp_.path();
    std::unique_ptr<SceneDelegate> delegate_;
    std::unique_ptr<Application> app_;
    std::string programCache_;
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

// The same colour in two types, one for expected pixels and one for the background layer; change
// them together.
constexpr Rgba kBase{0, 0, 80, 255};
constexpr Color4B kBaseColor{0, 0, 80, 255};

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test body
// itself.
#define REQUIRE_GL(call) \
    if (!(call)) GTEST_SKIP() << "no GL context (SDL offscreen driver with EGL/Mesa needed)"

TEST_F(RenderOffscreenTest, AtlasSpritesShowTheirFramesWhereTheyStand) {
    REQUIRE_GL(drawFrame([](Scene& s) {
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas.plist"));
        s.addChild(rect(kBaseColor, 0, 0, 480, 800));
        s.addChild(frameSprite("red.png", 60, 700, 4));  // 8 units * 4 = 32 wide
        s.addChild(frameSprite("green.png", 140, 700, 4));
    }));
    expectColor(60, 700, {255, 0, 0, 255});
    // The sprite covers 44..76 by 684..716, so this point near its upper-left corner checks size
    // as well as position.
    expectColor(48, 712, {255, 0, 0, 255});
    expectColor(140, 700, {0, 255, 0, 255});
    expectColor(60 + 20, 700, kBase);  // just past the right edge
    expectColor(60, 700 - 20, kBase);
    expectColor(100, 700, kBase);
}

TEST_F(RenderOffscreenTest, AdditiveGlowAddsItsColourToWhatIsBelow) {
    REQUIRE_GL(drawFrame([](Scene& s) {
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas.plist"));
        s.addChild(rect(kBaseColor, 0, 0, 480, 800));
        s.addChild(rect({100, 60, 20, 255}, 200, 600, 80, 80));
        auto glow = frameSprite("grey.png", 240, 640, 4);
        glow->setBlendFunc(BlendFunc::additive());
        s.addChild(glow);
    }));
    // The sum per channel: 100 + 40, 60 + 40, 20 + 40. Ordinary blending of the opaque grey would
    // give 40, 40, 40.
    expectColor(240, 640, {140, 100, 60, 255});
    expectColor(205, 605, {100, 60, 20, 255});  // beside the glow: unchanged
}

TEST_F(RenderOffscreenTest, InvertedClippingShowsContentEverywhereButOverTheStencil) {
    REQUIRE_GL(drawFrame([](Scene& s) {
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas.plist"));
        s.addChild(rect(kBaseColor, 0, 0, 480, 800));
        auto clip = ClippingNode::create(frameSprite("red.png", 240, 400, 4));  // 224..256 x 384..416
        // Content now shows where the stencil is not: the white square loses its middle, and the
        // background is seen through it.
        clip->setInverted(true);
        clip->addChild(rect({255, 255, 255, 255}, 160, 320, 160, 160));
        s.addChild(clip);
    }));
    expectColor(240, 400, kBase);  // the hole
    // Close to the corner of the hole, so the whole square has to be cut out and not just its
    // centre.
    expectColor(228, 388, kBase);
    expectColor(180, 340, {255, 255, 255, 255});  // content around it
    expectColor(240, 430, {255, 255, 255, 255});
    expectColor(100, 400, kBase);  // outside the content
}

TEST_F(RenderOffscreenTest, AlphaThresholdLeavesClearTexelsOutOfTheMask) {
    REQUIRE_GL(drawFrame([](Scene& s) {
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas.plist"));
        s.addChild(rect(kBaseColor, 0, 0, 480, 800));
        auto clip = ClippingNode::create(frameSprite("half.png", 240, 200, 4));  // 208..272 x 168..232
        // The sprite's left half has alpha 1 and enters the mask; the right half has alpha 0,
        // below 0.5, and stays out. The border is at x = 240.
        clip->setAlphaThreshold(0.5f);
        clip->addChild(rect({255, 255, 0, 255}, 190, 150, 100, 100));
        s.addChild(clip);
    }));
    expectColor(220, 200, {255, 255, 0, 255});  // opaque left half of the stencil
    // Inside both the sprite's rectangle and the content, so only the texel's alpha can hide the
    // content here.
    expectColor(262, 200, kBase);               // clear right half
    expectColor(200, 160, kBase);               // content outside the stencil
}

TEST_F(RenderOffscreenTest, NestedClipsCombine) {
    REQUIRE_GL(drawFrame([](Scene& s) {
        s.addChild(rect(kBaseColor, 0, 0, 480, 800));
        auto outer = ClippingNode::create(rect({255, 255, 255, 255}, 360, 300, 100, 200));
        auto inner = ClippingNode::create(rect({255, 255, 255, 255}, 390, 380, 40, 40));
        inner->setInverted(true);
        // Fills the whole screen, so what limits it is the clips alone: inside 360..460 by
        // 300..500 but not in 390..430 by 380..420.
        inner->addChild(rect({255, 0, 255, 255}, 0, 0, 480, 800));
        outer->addChild(inner);
        s.addChild(outer);
    }));
    expectColor(370, 310, {255, 0, 255, 255});  // inside the outer, outside the inner hole
    expectColor(410, 400, kBase);               // the inner hole
    expectColor(410, 250, kBase);               // outside the outer clip
    expectColor(300, 400, kBase);
}

// The programs the driver made on an earlier run draw as the ones it compiles; a damaged
// file is compiled anew and written again.
TEST_F(RenderOffscreenTest, ProgramsKeptFromAnEarlierRunDrawAsCompiledOnes) {
    // No such file exists yet in the test's fresh directory, so the first run has to compile.
    programCache_ = (dir_ / "gl-programs.bin").string();
    auto clips = [](Scene& s) {  // both programs: content and stencil mask
        s.addChild(rect(kBaseColor, 0, 0, 480, 800));
        auto clip = ClippingNode::create(rect({255, 255, 255, 255}, 100, 100, 200, 200));
        clip->addChild(rect({255, 0, 255, 255}, 0, 0, 480, 800));
        s.addChild(clip);
    };
    REQUIRE_GL(drawFrame(clips));
    // Closes the first run before its file is examined and before drawFrame() replaces the
    // delegate.
    app_.reset();
    // A copy, since the next drawFrame() overwrites pixels_.
    const std::vector<uint8_t> compiled = pixels_;
    if (!fs::exists(programCache_)) GTEST_SKIP() << "this driver keeps no program binaries";
    const auto size = fs::file_size(programCache_);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    // Sets the time a day back, so that a later write cannot go unnoticed.
    fs::last_write_time(programCache_, old);

    REQUIRE_GL(drawFrame(clips));
    app_.reset();
    // All 480 * 800 * 4 bytes must be equal, with no tolerance.
    EXPECT_EQ(pixels_, compiled);
    EXPECT_EQ(fs::last_write_time(programCache_), old);  // nothing new to keep: both came from it

    {
        // Opened for reading and writing, which keeps the contents: seven bytes in the middle
        // change and the length does not. The block closes the file before the next run reads it.
        std::fstream file(programCache_, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(std::streamoff(size / 2));
        file.write("damaged", 7);
    }
    REQUIRE_GL(drawFrame(clips));
    app_.reset();
    EXPECT_EQ(pixels_, compiled);
    EXPECT_NE(fs::last_write_time(programCache_), old);
    // The file was rewritten with programs of the same total size, so the damaged one was replaced
    // and not added to.
    EXPECT_EQ(fs::file_size(programCache_), size);
}

// Pictures decoded ahead (before the context exists) draw as if loaded when asked for; a
// name that is missing or a file that cannot be decoded still fails with its reason then.
TEST_F(RenderOffscreenTest, PrefetchedPicturesDrawAsLoadedOnesAndFailuresStillReport) {
    {
        // Begins with the PNG signature but has no valid chunks after it, so it is recognised as a
        // PNG and fails only in decoding.
        std::ofstream broken(dir_ / "broken.png", std::ios::binary);
        broken << "\x89PNG\r\n\x1a\n not really";
    }
    // The cache is shared between tests; emptying it keeps an atlas loaded earlier from standing
    // in for the prefetched one.
    TextureCache::getInstance().removeAllTextures();
    // Names the atlas twice on purpose: a repeated name must do no harm, and the two bad names
    // must not fail yet.
    TextureCache::getInstance().prefetchImages({"atlas.png", "missing.png", "broken.png", "atlas.png"});
    std::string why;
    REQUIRE_GL(drawFrame([&why](Scene& s) {
        s.addChild(rect(kBaseColor, 0, 0, 480, 800));
        auto picture = Sprite::create("atlas.png");
        ASSERT_NE(picture, nullptr);
        // A picture loaded directly is one unit per texel; the scale of 2 in atlas.plist applies
        // to its frames only.
        EXPECT_EQ(picture->getContentSize().width, 64);
        picture->setPosition(100, 100);
        picture->setScale(2);
        s.addChild(picture);
        EXPECT_EQ(TextureCache::getInstance().addImage("broken.png", &why), nullptr);
        EXPECT_EQ(TextureCache::getInstance().addImage("missing.png"), nullptr);
    }));
    EXPECT_NE(why.find("broken.png"), std::string::npos) << why;
    // 128 x 64 from (36, 68): red top-left, green below it, white, clear right.
    expectColor(50, 120, {255, 0, 0, 255});
    // Two pixels per texel from the top-left corner (36, 132): this point is texel (7, 26), in the
    // green square. The next is (42, 16), white, and the last lies beyond texel 48, in the clear
    // part.
    expectColor(50, 80, {0, 255, 0, 255});
    expectColor(120, 100, {255, 255, 255, 255});
    expectColor(155, 100, kBase);
}

TEST_F(RenderOffscreenTest, BitmapFontLabelDrawsItsGlyph) {
    REQUIRE_GL(drawFrame([](Scene& s) {
        s.addChild(rect(kBaseColor, 0, 0, 480, 800));
        auto label = Label::createWithBMFont("font.fnt", "A");
        ASSERT_NE(label, nullptr);
        // The glyph is white, so tinting it gives exactly the text colour.
        label->setTextColor({255, 255, 0, 255});
        label->setPosition(400, 100);
        label->setScale(4);  // 8x8 units -> 32x32
        s.addChild(label);
    }));
    expectColor(400, 100, {255, 255, 0, 255});
    // The glyph covers 384..416 by 84..116; this point is near its upper-left corner, and the next
    // two lie above and to the right of it.
    expectColor(390, 110, {255, 255, 0, 255});
    expectColor(400, 140, kBase);
    expectColor(440, 100, kBase);
}

TEST_F(RenderOffscreenTest, RunWritesTheLastFrameAsPng) {
    SceneDelegate delegate([](Scene& s) { s.addChild(rect({10, 200, 30, 255}, 0, 0, 480, 800)); });
    RunOptions options;
    options.video = RunOptions::Video::Offscreen;
    options.fast = true;
    options.frames = 2;
    options.screenshot = (dir_ / "shot.png").string();
    int rc = 0;
    {
        Application app(delegate, options);
        // Only a probe for a GL context. It ends with the block, before the real run starts, so
        // two applications never exist together.
        if (!app.start()) GTEST_SKIP() << "no GL context (SDL offscreen driver with EGL/Mesa needed)";
    }
    // The application is a temporary, gone at the end of this statement and before the picture is
    // opened.
    rc = Application(delegate, options).run();
    ASSERT_EQ(rc, 0);
    SDL_Surface* shot = IMG_Load(options.screenshot.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 480);
    EXPECT_EQ(shot->h, 800);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    // Converts to four bytes per pixel in R, G, B, A order, so the address below does not depend
    // on the format the loader chose.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    // Pixel (10, 10). Rows are stepped by pitch, which may be larger than width * 4.
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + 10 * rgba->pitch + 10 * 4;
    SDL_GetRGBA(*reinterpret_cast<const Uint32*>(p), rgba->format, &r, &g, &b, &a);
    EXPECT_NEAR(r, 10, 2);
    EXPECT_NEAR(g, 200, 2);
    EXPECT_NEAR(b, 30, 2);
    EXPECT_EQ(a, 255);
    // The conversion made a second surface, so both have to be freed.
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(shot);
}

TEST_F(RenderOffscreenTest, UnwritableScreenshotFailsTheRun) {
    SceneDelegate delegate([](Scene&) {});
    RunOptions options;
    options.video = RunOptions::Video::Offscreen;
    options.fast = true;
    options.frames = 1;
    // The directory does not exist, so the picture cannot be written.
    options.screenshot = (dir_ / "no-such-dir" / "shot.png").string();
    {
        // Rules out a missing GL context first, so that the exit code of 1 below can be put down
        // to the screenshot.
        Application probe(delegate, options);
        if (!probe.start()) GTEST_SKIP() << "no GL context (SDL offscreen driver with EGL/Mesa needed)";
    }
    EXPECT_EQ(Application(delegate, options).run(), 1);
}

}  // namespace
