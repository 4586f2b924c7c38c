// What SDL's Android backend sends the game, fed to the real game in a window: onPause and
// onResume arrive as SDL_APP_* events, the trapped back key as SDLK_AC_BACK, touches as
// finger events with a synthesised mouse twin. Everything from SDL's event queue inward is
// the code that runs on a device.
#include <SDL.h>
#include <gtest/gtest.h>

#include "../../screens/ScreensFixture.h"
#include "../../support/LibraryLeaksIgnored.h"

using namespace screenstest;

namespace {

class AndroidLifecycleTest : public ScreensFixture {
protected:
    testsupport::LibraryLeaksIgnored ignoreDriverLeaks_;
    void SetUp() override {
        ScreensFixture::SetUp();
        if (IsSkipped()) return;
        auto& director = engine::Director::getInstance();
        director.reset();
        engine::FileUtils::getInstance().setSearchPaths({});
        engine::RunOptions options;
        options.video = engine::RunOptions::Video::Offscreen;  // SDL's event queue needs a window
        options.fast = true;
        options.windowSize = engine::Size(480, 800);
        game_ = std::make_unique<GameApplication>();
        app_ = std::make_unique<engine::Application>(*game_, options);
        if (!app_->start()) GTEST_SKIP() << "no offscreen GL here";
        ASSERT_TRUE(reach("MainPage"));
    }
    void TearDown() override {
        app_.reset();
        game_.reset();
        ScreensFixture::TearDown();
    }

    bool reach(const std::string& name, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (screen() == name && !engine::Director::getInstance().isInTransition()) return true;
            app_->stepFrame();
        }
        return false;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app_->stepFrame();
    }
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void pushType(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        push(e);
    }
    static void pushBackKey() {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
            e.key.keysym.sym = SDLK_AC_BACK;
            push(e);
        }
    }
    // A finger tap at a design point (y up), as SDL reports it (0..1 of the window, y down),
    // with the mouse events SDL makes from it marked as coming from touch.
    static void pushTap(engine::Vec2 design) {
        const float nx = design.x / 480.0f, ny = 1.0f - design.y / 800.0f;
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            SDL_Event f{};
            f.type = type;
            f.tfinger.touchId = 1;
            f.tfinger.fingerId = 7;
            f.tfinger.x = nx;
            f.tfinger.y = ny;
            push(f);
            SDL_Event m{};
            m.type = type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            m.button.which = SDL_TOUCH_MOUSEID;
            m.button.button = SDL_BUTTON_LEFT;
            m.button.x = int(nx * 480);
            m.button.y = int(ny * 800);
            push(m);
        }
    }

    std::unique_ptr<GameApplication> game_;
    std::unique_ptr<engine::Application> app_;
};

TEST_F(AndroidLifecycleTest, PauseStopsTheFrameLoopAndResumeRestartsIt) {
    auto& director = engine::Director::getInstance();
    pushType(SDL_APP_WILLENTERBACKGROUND);
    pushType(SDL_APP_DIDENTERBACKGROUND);
    frames(1);
    EXPECT_FALSE(director.isAnimating());
    const uint64_t before = director.getTotalFrames();
    frames(5);
    EXPECT_EQ(director.getTotalFrames(), before);

    pushType(SDL_APP_WILLENTERFOREGROUND);
    pushType(SDL_APP_DIDENTERFOREGROUND);
    frames(1);
    EXPECT_TRUE(director.isAnimating());
    frames(2);
    EXPECT_GT(director.getTotalFrames(), before);
}

TEST_F(AndroidLifecycleTest, TheBackKeyGoesOneScreenBackAndClosesTheAppFromTheTitle) {
    pushBackKey();
    frames(70);
    EXPECT_EQ(calls("closeApp"), 1);

    pushTap(engine::Vec2(240, 320));
    ASSERT_TRUE(reach("IslandPageView"));
    pushBackKey();
    EXPECT_TRUE(reach("MainPage", 90));
    EXPECT_EQ(calls("closeApp"), 1);
}

TEST_F(AndroidLifecycleTest, AFingerWithItsSynthesisedMouseTwinIsOneTouchAtItsDesignPoint) {
    std::vector<engine::Vec2> began, ended;
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        began.push_back(t->getLocation());
        return true;
    };
    listener->onTouchEnded = [&](engine::Touch* t, engine::Event*) { ended.push_back(t->getLocation()); };
    // Ahead of the screen's own listeners, so it sees every touch.
    events().addEventListenerWithFixedPriority(listener, -1000);
    pushTap(engine::Vec2(100, 700));
    frames(1);
    events().removeEventListener(listener.get());
    ASSERT_EQ(began.size(), 1u);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NEAR(began[0].x, 100, 1);
    EXPECT_NEAR(began[0].y, 700, 1);
}

}  // namespace
