#pragma once
// The world map: four worlds on swipeable pages; worlds beyond the reached one lie under a
// cloud. Building it reloads the progress record from the stored settings.
#include <memory>
#include <string>

#include "board/ProgressRecord.h"
#include "platform/engine/Event.h"
#include "platform/engine/Scene.h"

class IslandPageView : public engine::Layer {
public:
    static constexpr int kWorlds = ProgressRecord::kWorlds;
    static constexpr int kLevelsPerWorld = ProgressRecord::kLevelsPerWorld;
    // Name of the paged view, and of world k's button ("world" k) on its page.
    static constexpr const char* kPageViewName = "worldPages";
    // Name of the note that says what opens a world under its cloud.
    static constexpr const char* kMessageName = "worldMessage";

    // A new scene holding a new world map.
    static std::shared_ptr<engine::Scene> createScene();

    // Loads the progress record into memory.
    IslandPageView();
    void setup();

    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void onWorldPressed(int world);

    // Progress record from the stored settings into the statics; a missing record reads
    // as a fresh start (level 1 unlocked, no stars, no best scores).
    static void loadProgress() { ProgressRecord::load(); }
    // Parse a value list into ZirirAziza::no_of_stars / bestScores (at most 192 entries;
    // entries without a piece keep their values, so a record of 100 fields leaves the
    // later levels as they are). Stars outside 0..3 and negative scores read as 0.
    static void stringtoarrayforstars(const std::string& text) { ProgressRecord::readStars(text); }
    static void stringtoarrayforscores(const std::string& text) { ProgressRecord::readBestScores(text); }
    // Index (0..3) of the highest open world for an unlock number.
    static int openWorldFor(int unlockLevel);

    // Highest level that may be played; 1 at program start (the progress record's).
    static inline int& unlockLevelNumber = ProgressRecord::unlockLevelNumber;
    // Index of the highest open world; computed when the map is built.
    static int isLandOpenValue;
    // 48 x the index of the world whose level page is shown; 0 at program start.
    static int levelNumberOpenValue;
};
