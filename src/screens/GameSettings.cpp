/*
 * Applies the stored fullscreen choice to a run and puts the game back to a fresh start. Both work
 * through the one shared settings object, where values are set first and then flushed in one go.
 */
#include "screens/GameSettings.h"

#include "board/ProgressRecord.h"
#include "board/ZirirAziza.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/UserSettings.h"
#include "play/MechanicCard.h"
#include "screens/IslandPageView.h"

namespace {

engine::UserSettings& settings() { return engine::UserSettings::getInstance(); }

void flush() {
    if (!settings().flush()) ENGINE_LOG_ERROR("settings could not be saved");
}

}  // namespace

void GameSettings::applyToRun(engine::RunOptions& options, bool fullscreenFlag, bool windowedFlag) {
    // The fullscreen flag wins even when both flags are given; the windowed flag only keeps the
    // stored choice, 0 when absent, from being used.
    options.fullscreen =
        fullscreenFlag || (!windowedFlag && settings().getIntegerForKey(kFullscreenKey, 0) != 0);
    options.onFullscreenChanged = storeFullscreen;
}

void GameSettings::storeFullscreen(bool on) {
    settings().setIntegerForKey(kFullscreenKey, on ? 1 : 0);
    flush();
}

bool GameSettings::resetProgress() {
    ZirirAziza::no_of_stars.fill(0);
    ZirirAziza::bestScores.fill(0);
    IslandPageView::unlockLevelNumber = 1;
    IslandPageView::isLandOpenValue = 0;
    IslandPageView::levelNumberOpenValue = 0;
    constexpr int kEntries = ZirirAziza::kProgressLevels;
    auto& s = settings();
    s.setIntegerForKey(ProgressRecord::kUnlockKey, 1);
    // Written from the arrays just cleared, so memory and storage agree.
    s.setStringForKey(ProgressRecord::kStarsKey,
                      ProgressRecord::toValueList(ZirirAziza::no_of_stars.data(), kEntries));
    s.setStringForKey(ProgressRecord::kBestScoresKey,
                      ProgressRecord::toValueList(ZirirAziza::bestScores.data(), kEntries));
    s.setIntegerForKey(MechanicCard::kSeenKey, 0);
    // Memory is already reset here, so false tells only that storage did not follow.
    if (s.flush()) return true;
    ENGINE_LOG_ERROR("reset: the fresh progress record could not be saved");
    return false;
}
