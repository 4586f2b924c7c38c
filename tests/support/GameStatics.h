#pragma once
// The game's statics back at their start values, so no test sees what the one before it
// left: level arrays, board flags, the selection, hint flags, stars and best scores, the
// sound switch and the host bridge. Fixture-specific values are set by the fixtures.
#include "board/LevelReadFromJson.h"
#include "board/ZirirAziza.h"
#include "platform/host/HostBridge.h"
#include "play/GameScene.h"
#include "screens/MainPage.h"

namespace testsupport {

// Stars, best scores and the sound switch, as at program start.
inline void resetProgressStatics() {
    ZirirAziza::no_of_stars.fill(0);
    ZirirAziza::bestScores.fill(0);
    MainPage::soundVolume = true;
}

inline void resetGameStatics() {
    LevelReadFromJson::level_Array.fill(0);
    LevelReadFromJson::target_Values.fill(0);
    LevelReadFromJson::drawing_Gap = 0;
    GameScene::stones.fill(0);
    GameScene::hintCheck = false;
    GameScene::hintcounter = 0;
    GameScene::touchedRow = nullptr;
    GameScene::touchedColumn = nullptr;
    GameScene::moved = false;
    GameScene::my_Touch = false;
    resetProgressStatics();
    host::HostBridge::shared().clear();
}

}  // namespace testsupport
