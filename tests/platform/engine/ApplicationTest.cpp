/*
 * Runs an Application from outside, through run() or through start() and stepFrame(), and checks
 * frame counts, input, background handling, window sizing, frame pacing and fullscreen keys. Most
 * tests pair a TinyGame with RunOptions: launching builds a scene whose node counts updates and
 * whose listeners log input with the frame it came on, and the test reads those logs afterwards.
 * The Director and Audio are process-wide instances, so the tests share their state. Options and
 * script are filled in before the Application is constructed, and stepping by hand begins only
 * after start() has succeeded.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "../../support/LibraryLeaksIgnored.h"
#include "platform/engine/Application.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/Event.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Scene.h"
#include "platform/engine/internal/RenderBackend.h"

using namespace engine;
using Kind = ScriptEvent::Kind;

namespace {

// A node that counts its per-frame updates.
class Ticker : public Node {
public:
    // Stands still while the Director's animation is stopped, unlike Application::frame(), so
    // comparing the two shows whether a step really updated the scene.
    int ticks = 0;
    void update(float) override { ++ticks; }
};

// A tiny game: one scene with a 50x50 button at (100, 100) that logs touches by frame.
class TinyGame : public ApplicationDelegate {
public:
    // Hides engine::Touch inside this class, which is why the listeners below spell out the
    // namespace.
    struct Touch {
        char what;  // 'b'egan, 'm'oved, 'e'nded
        int64_t frame;
        Vec2 at;
    };
    std::vector<Touch> touches;
    std::vector<int64_t> backKeys;
    // Null until launch. Held here so that a test can still read the count after run() has
    // returned.
    std::shared_ptr<Ticker> ticker;
    int launches = 0;
    // Set before the run to add to the scene; it is called once the node and listeners exist but
    // before the scene runs. Empty means nothing to add.
    std::function<void(Scene&)> extra;

    bool applicationDidFinishLaunching() override {
        ++launches;
        auto scene = Scene::create();
        ticker = std::make_shared<Ticker>();
        ticker->setPosition(100, 100);
        ticker->setContentSize(Size(50, 50));
        scene->addChild(ticker);
        ticker->scheduleUpdate();
        auto listener = EventListenerTouchOneByOne::create();
        // The callbacks capture this, so the game must outlive the event delivery. Each test
        // declares the game before its Application, which is therefore destroyed first.
        listener->onTouchBegan = [this](engine::Touch* t, Event*) {
            // Refusing the touch here also keeps its later move and end out of the log: a press at
            // (10, 10) leaves no entry at all, while one at (120, 120) is logged.
            if (!ticker->getBoundingBox().containsPoint(t->getLocation())) return false;
            touches.push_back({'b', Application::current()->frame(), t->getLocation()});
            return true;
        };
        listener->onTouchMoved = [this](engine::Touch* t, Event*) {
            touches.push_back({'m', Application::current()->frame(), t->getLocation()});
        };
        listener->onTouchEnded = [this](engine::Touch* t, Event*) {
            touches.push_back({'e', Application::current()->frame(), t->getLocation()});
        };
        Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                            ticker.get());
        auto keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode k, Event*) {
            if (isBackKey(k)) backKeys.push_back(Application::current()->frame());
        };
        Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys,
                                                                                            ticker.get());
        if (extra) extra(*scene);
        Director::getInstance().runWithScene(scene);
        return true;
    }
    // Only the animation stops: steps taken in the background still advance the frame number, but
    // the Ticker is not updated.
    void applicationDidEnterBackground() override { Director::getInstance().stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance().startAnimation(); }
};

// The frame count is the limit for run(): 0 launches without running a frame, and the tests that
// step by hand pass -1.
RunOptions headless(int64_t frames) {
    RunOptions o;
    o.video = RunOptions::Video::Headless;
    o.fast = true;
    o.frames = frames;
    return o;
}

}  // namespace

TEST(ApplicationTest, HeadlessRunStopsAtTheFrameLimit) {
    TinyGame game;
    bool finished = false;
    RunOptions o = headless(12);
    Application* seen = nullptr;
    // Records current() from inside the callback, to show that the application is still the
    // current one when the finish is reported.
    o.onFinish = [&] {
        finished = true;
        seen = Application::current();
    };
    Application app(game, o);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(game.launches, 1);
    EXPECT_EQ(app.frame(), 12);
    EXPECT_EQ(game.ticker->ticks, 12);
    EXPECT_TRUE(finished);
    EXPECT_EQ(seen, &app);
    EXPECT_TRUE(Director::getInstance().getRenderer().isNull());
    EXPECT_EQ(Director::getInstance().getFrameSize(), Size(480, 800));
}

TEST(ApplicationTest, ZeroFramesLaunchesButRunsNoFrame) {
    TinyGame game;
    Application app(game, headless(0));
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(game.launches, 1);
    EXPECT_EQ(app.frame(), 0);
    EXPECT_EQ(game.ticker->ticks, 0);
}

TEST(ApplicationTest, ScriptedTouchesAndKeysArriveOnTheirFrames) {
    TinyGame game;
    RunOptions o = headless(20);
    // Each entry is a frame, a kind and a position. A Tap is a press and a release on the same
    // frame, so the one on frame 3 logs both 'b' and 'e' there.
    o.input = {
        {3, Kind::Tap, {120, 120}},  {5, Kind::Down, {10, 10}},  // misses the button
        {5, Kind::Up, {10, 10}},     {7, Kind::Down, {110, 110}},
        {8, Kind::Move, {115, 112}}, {9, Kind::Up, {116, 113}},
        {11, Kind::KeyBack, {}},     {25, Kind::Tap, {120, 120}},  // after the last frame: never delivered
    };
    Application app(game, o);
    ASSERT_EQ(app.run(), 0);
    // Must stop the test on a mismatch, as the loop below indexes five entries. They are two from
    // the tap on frame 3 and one each from frames 7, 8 and 9; the miss on frame 5 and the tap on
    // frame 25 add none.
    ASSERT_EQ(game.touches.size(), 5u);
    const char what[] = {'b', 'e', 'b', 'm', 'e'};
    const int64_t frames[] = {3, 3, 7, 8, 9};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(game.touches[i].what, what[i]);
        EXPECT_EQ(game.touches[i].frame, frames[i]);
    }
    EXPECT_EQ(game.touches[3].at, Vec2(115, 112));
    EXPECT_EQ(game.backKeys, std::vector<int64_t>{11});
}

TEST(ApplicationTest, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
    TinyGame game;
    Application app(game, headless(-1));
    ASSERT_TRUE(app.start());
    EXPECT_EQ(Application::current(), &app);
    app.stepFrame();
    app.stepFrame();
    EXPECT_EQ(game.ticker->ticks, 2);

    app.enterBackground();
    EXPECT_FALSE(Director::getInstance().isAnimating());
    app.stepFrame();
    app.stepFrame();
    app.stepFrame();
    EXPECT_EQ(game.ticker->ticks, 2);
    // Two steps before the background and three in it make five frames, though only the first two
    // ticked.
    EXPECT_EQ(app.frame(), 5);

    app.enterForeground();
    EXPECT_TRUE(Director::getInstance().isAnimating());
    app.stepFrame();
    EXPECT_EQ(game.ticker->ticks, 3);
}

TEST(ApplicationTest, DirectorEndStopsTheRun) {
    TinyGame game;
    game.extra = [](Scene& scene) {
        // At 60 steps a second 0.1 s is six frames, the lower bound below; the upper bound lets
        // the stop come up to two frames later.
        scene.scheduleOnce([](float) { Director::getInstance().end(); }, 0.1f, "end");
    };
    Application app(game, headless(1000));  // the limit is only a safety net
    EXPECT_EQ(app.run(), 0);
    EXPECT_GE(app.frame(), 6);
    EXPECT_LE(app.frame(), 8);
}

TEST(ApplicationTest, HeadlessScreenshotWritesNothingAndStillSucceeds) {
    TinyGame game;
    RunOptions o = headless(2);
    auto path =
        std::filesystem::temp_directory_path() / ("bonbon-shot-" + std::to_string(::getpid()) + ".png");
    // The process id in the name keeps test processes running side by side from seeing each
    // other's file.
    o.screenshot = path.string();
    Application app(game, o);
    testing::internal::CaptureStderr();
    int rc = app.run();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_NE(err.find("screenshots need --offscreen or a window"), std::string::npos) << err;
    // Asked for directly, the screenshot reports its failure, whereas the run above still returns
    // 0.
    EXPECT_FALSE(app.saveScreenshot(path.string()));
}

TEST(ApplicationTest, CurrentIsClearedWhenTheApplicationGoes) {
    TinyGame game;
    {
        // The inner scope ends the application's life before the last check. Returning from run()
        // alone does not clear current().
        Application app(game, headless(1));
        app.run();
        EXPECT_EQ(Application::current(), &app);
    }
    EXPECT_EQ(Application::current(), nullptr);
}

namespace {
// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable. The old value is copied before the change, because the
    // pointer from getenv() may not survive setenv() or unsetenv().
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the callers pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set, which differs from set to an empty string: the
    // destructor then removes it.
    std::optional<std::string> old_;
};
}  // namespace

TEST(ApplicationTest, NoDisplaySaysHowToRunAndFails) {
    // With both variables gone, neither X11 nor Wayland has a display to connect to, even on a
    // developer's desktop.
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
    // Without a driver named, and with X11 asked for but not there.
    for (const char* driver : {static_cast<const char*>(nullptr), "x11"}) {
        SCOPED_TRACE(driver ? driver : "no driver named");
        ScopedEnv videoDriver("SDL_VIDEODRIVER", driver);
        TinyGame game;
        RunOptions o;
        o.video = RunOptions::Video::Window;
        o.frames = 1;
        Application app(game, o);
        testing::internal::CaptureStderr();
        int rc = app.run();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(game.launches, 0);
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins the output. The newline count below then checks that it is the only line.
        EXPECT_EQ(err.rfind("bonbon: no display available (", 0), 0u) << err;
        EXPECT_NE(err.find("run with --headless or --offscreen"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

TEST(ApplicationTest, TheFirstWindowFitsTheUsableScreen) {
    // The window takes 90 % of the limiting side and keeps 3:5, rounded to whole units. For
    // 1920x1040 the height is 936 and the width 561.6, so 562. For 600x1600 a height of 1440 would
    // need a width of 864, so the width is limited to 540 and the height becomes 900.
    const struct {
        Size usable, window;
    } cases[] = {
        {{1920, 1040}, {562, 936}},    // a desktop with a panel: 90 % of the height at 3:5
        {{1366, 728}, {393, 655}},     // a small laptop: the 800-unit window would not fit
        {{3840, 2120}, {1145, 1908}},  // 4K: big enough to see
        {{600, 1600}, {540, 900}},     // a narrow portrait screen: the width decides
        {{0, 0}, {480, 800}},          // no screen known: the design size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.usable.width << "x" << c.usable.height);
        EXPECT_EQ(fitWindowToScreen(c.usable, Size(480, 800)), c.window);
    }
}

TEST(ApplicationTest, VsyncOnlyWhereEveryFrameGetsTheSameNumberOfRefreshes) {
    struct Case {
        int hz;
        int refreshes;  // 0: paced by the clock
    };
    // At 60 frames a second, 120 Hz gives 2 refreshes a frame and 119 Hz (1.98) still counts as 2,
    // but 144 Hz (2.4) and 75 Hz (1.25) fit no whole number. 30 Hz is too slow for one refresh per
    // frame. Rates of 0 and -1 yield 1.
    const Case cases[] = {{60, 1}, {59, 1}, {61, 1}, {120, 2}, {119, 2}, {180, 3}, {240, 4}, {0, 1},
                          {-1, 1}, {75, 0}, {90, 0}, {144, 0}, {165, 0}, {50, 0},  {30, 0}};
    for (const Case& c : cases) EXPECT_EQ(refreshesPerFrame(c.hz, 1.0 / 60.0), c.refreshes) << c.hz << " Hz";
    // A game stepping at 30 frames a second shows each frame for two refreshes at 60 Hz.
    EXPECT_EQ(refreshesPerFrame(60, 1.0 / 30.0), 2);
}

TEST(ApplicationTest, TheBackgroundHoldsTheSound) {
    TinyGame game;
    Application app(game, headless(-1));
    ASSERT_TRUE(app.start());
    app.enterBackground();
    EXPECT_TRUE(Audio::getInstance().isSuspended());
    app.enterForeground();
    EXPECT_FALSE(Audio::getInstance().isSuspended());
    // Ends the test in the background, so the application is also destroyed while the sound is
    // held.
    app.enterBackground();
}

// F11 and Alt+Enter switch fullscreen and report it; the game never sees those keys.
TEST(ApplicationTest, FullscreenKeysSwitchAndReportAndAreNotTheGames) {
    // Mesa's software driver keeps allocations to the end of the process.
    testsupport::LibraryLeaksIgnored ignoreDriverLeaks;
    TinyGame game;
    RunOptions o;
    o.video = RunOptions::Video::Offscreen;
    o.fast = true;
    std::vector<bool> reported;
    o.onFullscreenChanged = [&reported](bool on) { reported.push_back(on); };
    Application app(game, o);
    if (!app.start()) GTEST_SKIP() << "no GL context";
    std::vector<KeyCode> seen;
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&seen](KeyCode k, Event*) { seen.push_back(k); };
    // Has to follow start(), since the ticker this listener is attached to is created during
    // launch.
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys,
                                                                                        game.ticker.get());
    // Queues a press and a release in SDL's own event queue, so the keys take the path of real
    // ones; the next stepFrame() picks them up.
    auto press = [](SDL_Keycode sym, Uint16 mod) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = sym;
            e.key.keysym.mod = mod;
            SDL_PushEvent(&e);
        }
    };
    press(SDLK_F11, KMOD_NONE);
    app.stepFrame();
    EXPECT_TRUE(app.isFullscreen());
    press(SDLK_RETURN, KMOD_LALT);
    app.stepFrame();
    EXPECT_FALSE(app.isFullscreen());
    press(SDLK_RETURN, KMOD_NONE);  // a plain Enter is the game's
    app.stepFrame();
    // F11 turned fullscreen on and Alt+Enter turned it off, one report each. The plain Enter adds
    // no report and is the only key the game's listener saw.
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    EXPECT_EQ(seen, std::vector<KeyCode>{KeyCode::Enter});
}
