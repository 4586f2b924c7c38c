#pragma once
// The progress record: the highest unlocked level, and the codec of the stored record
// beside the star and best-score tables of ZirirAziza. Never instantiated.
//
// Stored record: "unlockValue" (integer), "StarValues" and "BestScores" (value lists: the
// 192 entries as signed decimals joined by single commas; records of older versions hold
// 100, a newer version's may hold more, which are kept).
#include <string>

class ProgressRecord {
public:
    ProgressRecord() = delete;

    static constexpr int kWorlds = 4;
    static constexpr int kLevelsPerWorld = 48;

    // Stored settings keys.
    static constexpr const char* kUnlockKey = "unlockValue";
    static constexpr const char* kStarsKey = "StarValues";
    static constexpr const char* kBestScoresKey = "BestScores";

    // Highest level that may be played; 1 at program start.
    static int unlockLevelNumber;

    // The record from the stored settings into the statics; a missing record reads as a
    // fresh start (level 1 unlocked, no stars, no best scores).
    static void load();
    // Parse a value list into ZirirAziza::no_of_stars / bestScores (at most 192 entries;
    // entries without a piece keep their values, so a record of 100 fields leaves the
    // later levels as they are). Stars outside 0..3 and negative scores read as 0.
    static void readStars(const std::string& text);
    static void readBestScores(const std::string& text);
    // The first `count` entries of `values` as a value list; "" for a count of 0 or less.
    static std::string toValueList(const int* values, int count);
    // The value list to store for a progress table of 192 `values` when `stored` is the
    // list in storage: this version's entries, then the fields past them (a newer
    // version's levels) exactly as they were.
    static std::string toStoredList(const int* values, const std::string& stored);
};
