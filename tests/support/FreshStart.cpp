// Every test starts where a fresh run of the program starts, whatever the tests before it
// left behind: the engine's singletons emptied, the game's statics at their start values.
// Fixtures still set up what they need; this only takes away what they did not ask for, so
// the whole suite can run in one process, in any order (.ci/run does so, shuffled).
#include <gtest/gtest.h>

#include "GameStatics.h"
#include "board/ProgressRecord.h"
#include "board/Utility.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/UserSettings.h"
#include "platform/engine/internal/BitmapFont.h"
#include "play/Controller.h"
#include "play/ResultPage.h"
#include "play/SoundSettings.h"
#include "screens/IslandPageView.h"

namespace {

void freshStart() {
    auto& director = engine::Director::getInstance();
    director.reset();  // scenes, listeners, timers, actions, picture and animation caches
    engine::BitmapFont::purgeCache();
    engine::FileUtils::getInstance().setSearchPaths({});
    engine::FileUtils::getInstance().setAssetRoot(".");
    engine::UserSettings::getInstance().clear();
    // Audio as at start: no device, nothing asked, full volumes, nothing held.
    auto& audio = engine::Audio::getInstance();
    audio.shutdown();
    audio.stopBackgroundMusic();
    audio.resumeAllEffects();
    audio.resumeBackgroundMusic();
    audio.unsuspend();
    audio.setEffectsVolume(1);
    audio.setBackgroundMusicVolume(1);
    audio.resetRecord();

    GameScene::clearBoardStatics();  // board records, match lists, selection
    GameScene::stones.fill(0);
    GameScene::currentLevelNumber = 0;
    GameScene::swapFromRow = GameScene::swapFromCol = GameScene::swapToRow = GameScene::swapToCol = 0;
    GameScene::_isVideoIsWatched_inthatLevel = false;
    LevelReadFromJson::moves = 0;
    LevelReadFromJson::target = 0;
    testsupport::resetGameStatics();  // level arrays, flags, stars, scores, sound switch, host
    ProgressRecord::unlockLevelNumber = 1;
    IslandPageView::isLandOpenValue = 0;
    IslandPageView::levelNumberOpenValue = 0;
    Controller::levelNo = 1;
    Controller::levelFile.clear();
    ResultPage::currentLevelNo = 0;
    SoundSettings::soundVolume = true;
}

class FreshStart : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { freshStart(); }
};

// Registered before main: gtest_main runs the tests with the listeners it finds.
[[maybe_unused]] const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);  // the list owns it
    return true;
}();

}  // namespace
