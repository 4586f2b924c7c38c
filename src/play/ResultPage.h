#pragma once
// The win and fail panels and the stored progress record. No object is ever made: the
// operations work on the progress statics (ZirirAziza::no_of_stars and bestScores,
// ProgressRecord::unlockLevelNumber) and on the stored settings.
//
// Stored record: "unlockValue" (integer), "StarValues" and "BestScores" (value lists: the
// 192 entries as signed decimals joined by single commas; records of older versions hold
// 100, a newer version's may hold more, which are kept). WinPanel writes all three and
// flushes once, so storage holds either the old record or the new one.
#include <string>

#include "board/ProgressRecord.h"

namespace engine {
class Node;
}

class ResultPage {
public:
    ResultPage() = delete;

    // The level was won with `score`: updates and stores progress at once, then slides
    // the win panel in on `hudLayer` (the HUD layer of the level's panels).
    static void WinPanel(int score, engine::Node* hudLayer);
    // Stores the win of the current level with `score` (unlock, best score, stars) and
    // flushes; called again with a higher score only raises the best score. False when
    // the record could not be written.
    static bool storeWin(int score);
    // The level was lost: the fail panel; nothing is stored.
    static void FailPanel(int score, engine::Node* hudLayer);
    // Adds the current level's star pictures to the "targetwinpanel" picture of `panelLayer`.
    static void drawStar(engine::Node* panelLayer);
    // The first `count` entries of `values` as a value list; "" for a count of 0 or less.
    static std::string starValueToString(const int* values, int count) {
        return ProgressRecord::toValueList(values, count);
    }
    // Asks the host for an interstitial advertisement.
    static void callInterstitialAdd();

    // The progress entries of `level`; null for levels outside 1..192, which have none.
    static int* starsOf(int level);
    static int* bestScoreOf(int level);

    // Number of the level being played; set by the level host screen.
    static int currentLevelNo;

    // Names of the panel layer (a child of the HUD layer) and of its buttons.
    static constexpr const char* kPanelName = "resultPanel";
    static constexpr const char* kHomeButton = "homeButton";
    static constexpr const char* kNextButton = "nextButton";
    static constexpr const char* kRetryButton = "retryButton";
    // Names of the score label (it counts up as the panel comes in) and of the best score.
    static constexpr const char* kScoreName = "panelScore";
    static constexpr const char* kBestName = "panelBest";
};
