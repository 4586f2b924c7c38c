// A window that takes only the first finger (the browser's): fingers that land while one
// is down reach nobody, and once it lifts the next finger is a touch again.
#include <SDL.h>
#include <gtest/gtest.h>

#include "../../screens/ScreensFixture.h"
#include "../../support/LibraryLeaksIgnored.h"

using namespace screenstest;

namespace {

struct FingerEvent {
    Uint32 type;
    SDL_FingerID finger;
    float x, y;  // design units, y up
};

// One run: finger events in the order they are queued, and the touches a listener should hear from
// them.
struct Case {
    const char* name;
    bool firstFingerOnly;
    std::vector<FingerEvent> events;
    std::vector<std::pair<char, float>> expected;  // 'b'egan / 'e'nded with the touch's x
};

// The case's name, not its bytes, in test listings and failures.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Runs the real Application on an offscreen window, so that finger events pass through SDL's queue
// as they do in play, with firstFingerOnly taken from the case.
class FirstFingerTest : public ScreensFixture, public ::testing::WithParamInterface<Case> {
protected:
    testsupport::LibraryLeaksIgnored ignoreDriverLeaks_;
    void SetUp() override {
        ScreensFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before going on.
        if (IsSkipped()) return;
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().setSearchPaths({});
        engine::RunOptions options;
        options.video = engine::RunOptions::Video::Offscreen;  // SDL's event queue needs a window
        options.fast = true;
        options.windowSize = engine::Size(480, 800);
        options.firstFingerOnly = GetParam().firstFingerOnly;
        // Created first and released last, because the application is built on a reference to it.
        game_ = std::make_unique<GameApplication>();
        app_ = std::make_unique<engine::Application>(*game_, options);
        if (!app_->start()) GTEST_SKIP() << "no offscreen GL here";
    }
    void TearDown() override {
        app_.reset();
        game_.reset();
        ScreensFixture::TearDown();
    }
    std::unique_ptr<GameApplication> game_;
    std::unique_ptr<engine::Application> app_;
};

TEST_P(FirstFingerTest, OnlyTheFingersItTakesAreTouches) {
    std::vector<std::pair<char, float>> seen;
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        seen.emplace_back('b', t->getLocation().x);
        return true;
    };
    listener->onTouchEnded = [&](engine::Touch* t, engine::Event*) {
        seen.emplace_back('e', t->getLocation().x);
    };
    // Far ahead of the nodes and of higher priorities, so that a listener of the game's screens is
    // unlikely to swallow the touch first.
    events().addEventListenerWithFixedPriority(listener, -1000);
    for (const FingerEvent& f : GetParam().events) {
        SDL_Event e{};
        e.type = f.type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = f.finger;
        // SDL gives finger positions as fractions of the window with y down, hence the flip: (100,
        // 400) becomes about (0.208, 0.5).
        e.tfinger.x = f.x / 480.0f;
        e.tfinger.y = 1.0f - f.y / 800.0f;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The whole sequence is queued by now, so one frame handles it in order.
    app_->stepFrame();
    // The handlers refer to the local `seen`, so the listener goes before a failed ASSERT below
    // can leave the test.
    events().removeEventListener(listener.get());
    const auto& expected = GetParam().expected;
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first) << "event " << i;
        // One unit of slack for rounding on the way to fractions and back.
        EXPECT_NEAR(seen[i].second, expected[i].second, 1) << "event " << i;
    }
}

constexpr Uint32 kDown = SDL_FINGERDOWN, kUp = SDL_FINGERUP;

// An ignored finger stays ignored until it lifts: in the second case finger 4 is still down when 3
// lifts, and its own lift gives no ended. The last case sends the first one's events without the
// option, and both fingers are heard. The names become part of the test names, so they hold
// letters only.
INSTANTIATE_TEST_SUITE_P(
    Fingers, FirstFingerTest,
    ::testing::Values(
        Case{"SecondFingerIgnored",
             true,
             {{kDown, 3, 100, 400}, {kDown, 4, 300, 400}, {kUp, 4, 300, 400}, {kUp, 3, 100, 400}},
             {{'b', 100}, {'e', 100}}},
        Case{"FirstLiftsBeforeTheSecond",
             true,
             {{kDown, 3, 100, 400}, {kDown, 4, 300, 400}, {kUp, 3, 100, 400}, {kUp, 4, 300, 400}},
             {{'b', 100}, {'e', 100}}},
        Case{"NextFingerAfterTheFirstLifted",
             true,
             {{kDown, 3, 100, 400}, {kUp, 3, 100, 400}, {kDown, 4, 300, 400}, {kUp, 4, 300, 400}},
             {{'b', 100}, {'e', 100}, {'b', 300}, {'e', 300}}},
        Case{"EveryFingerWithoutTheOption",
             false,
             {{kDown, 3, 100, 400}, {kDown, 4, 300, 400}, {kUp, 4, 300, 400}, {kUp, 3, 100, 400}},
             {{'b', 100}, {'b', 300}, {'e', 300}, {'e', 100}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
