/*
 * Checks the thread count chosen for a number of pixels and cores, and that LP_NUM_THREADS
 * receives it only when it isn't set already. The second test changes the environment of the whole
 * process, so a guard object puts back the earlier state for the tests that follow.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/engine/internal/SoftwareRasterizer.h"

namespace {

TEST(SoftwareRasterizer, ThreadsFollowTheWindowNotTheCores) {
    struct Case {
        double pixels;
        int cores, threads;
    };
    const Case cases[] = {
        {480.0 * 800, 16, 2},     // the game's own window: two, not sixteen
        {0, 16, 2},               // a size not known yet
        {1080.0 * 1920, 16, 4},   // a full-HD screen
        {3840.0 * 2160, 32, 16},  // never past Mesa's own ceiling
        {3840.0 * 2160, 6, 6},    // nor past the cores
        {480.0 * 800, 1, 1},
        {480.0 * 800, 0, 1},  // SDL could not count them
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::rasterizerThreads(c.pixels, c.cores), c.threads)
            << c.pixels << " pixels on " << c.cores << " cores";
}

// Must be created before the first change to the variable, and restores it on leaving the scope,
// even when an ASSERT returns early.
class SavedVariable {
public:
    SavedVariable() {
        // Copied into a string, because a later setenv may invalidate the pointer from getenv.
        if (const char* v = std::getenv("LP_NUM_THREADS")) saved_ = v;
    }
    ~SavedVariable() {
        // An empty optional means the variable was unset, which differs from being set to an empty
        // string.
        if (saved_)
            ::setenv("LP_NUM_THREADS", saved_->c_str(), 1);
        else
            ::unsetenv("LP_NUM_THREADS");
    }

private:
    std::optional<std::string> saved_;
};

TEST(SoftwareRasterizer, ThePlayersOwnSettingStands) {
    SavedVariable keep;
    ::setenv("LP_NUM_THREADS", "7", 1);
    engine::sizeSoftwareRasterizer(480.0 * 800);
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "7");

    ::unsetenv("LP_NUM_THREADS");
    engine::sizeSoftwareRasterizer(480.0 * 800);
    // Stops here on null, since the next check compares the pointer with a std::string.
    ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
    EXPECT_EQ(std::getenv("LP_NUM_THREADS"),
              std::to_string(engine::rasterizerThreads(480.0 * 800, SDL_GetCPUCount())));
}

}  // namespace
