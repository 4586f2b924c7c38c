/*
 * Walks a set of levels in order and reports where mechanics arrive too fast, too hard or too
 * rarely. usesOf reduces each layout to its mechanics, and checkPacing compares them with what
 * earlier levels showed before adding them to that memory. The walk also collects the new things
 * of each world and the levels each mechanic is on, which are judged after it. Broken rules become
 * faults; what the input cannot decide goes to unjudged.
 */
#include "PacingCheck.h"

#include <algorithm>
#include <set>

#include "board/Codes.h"
#include "board/ProgressRecord.h"
#include "platform/engine/Log.h"

namespace playbot {

namespace {

constexpr int kLevelsAWorld = ProgressRecord::kLevelsPerWorld;
constexpr int kNewThingsAWorld = 2;
constexpr int kLongestAbsence = 12;

// What one mechanic is on one level: whether a target asks for it, its strength (floor
// layers, stone or lock hits) and, of the combinations, the kinds asked for.
struct Use {
    bool asked = false;
    int strength = 0;
    std::set<int> kinds;
};

using Uses = std::map<std::string, Use>;

// These names must match what mechanicOf returns. A mechanic not listed, such as "lock", is
// excused from the rule that a target must ask for it.
bool hasOwnTarget(const std::string& mechanic) {
    return mechanic == "ice" || mechanic == "floor" || mechanic == "stone" || mechanic == "marker" ||
           mechanic == "item";
}

// The mechanic a variety name belongs to, "" for the plain colour goals.
std::string mechanicOf(const std::string& name, bool* asked, int* kind) {
    *asked = false;
    *kind = 0;
    // An item name says only that the item is there, so asked stays false; the item targets
    // further down set it.
    if (name.rfind("item ", 0) == 0) return "item";
    if (name.rfind("target ", 0) != 0) return name;
    // "target 15" leaves "15" after the seven leading characters. std::stoi throws when no number
    // follows.
    const int t = std::stoi(name.substr(7));
    *asked = true;
    // Target kinds begin with the piece codes: colours first, then items. The order of these two
    // tests matters, as the second would take colours too.
    if (t <= piece::kLastColour) return "";
    if (t <= piece::kLastItem) return "item";
    switch (t) {
        case target::kRowEliminator:
        case target::kColumnEliminator:
            return "stripe target";
        case target::kTLBomb:
            return "wrapped target";
        case target::kColourBomb:
            return "colour bomb target";
        case target::kCollectMarker:
            return "marker";
        case target::kStone:
            return "stone";
        case target::kIce:
            return "ice";
        case target::kFloor:
            return "floor";
        // What is left is a combination. Its number is handed back as the kind, so that each
        // combination can count as a variant of the one mechanic.
        default:
            *kind = t;
            return "combination target";
    }
}

// Takes two passes: the names tell which mechanics are present and asked for, the cells tell how
// strong they are. The cell pass can add a mechanic the names did not bring, since indexing the
// map creates the entry.
Uses usesOf(const LevelLayout& l) {
    Uses uses;
    for (const std::string& name : mechanicNames(l)) {
        bool asked = false;
        int kind = 0;
        const std::string mechanic = mechanicOf(name, &asked, &kind);
        if (mechanic.empty()) continue;
        Use& use = uses[mechanic];
        // Several names can fall on one mechanic, so a single target among them is enough to mark
        // it as asked for.
        use.asked = use.asked || asked;
        if (kind) use.kinds.insert(kind);
    }
    for (size_t slot = 0; slot < l.stone.size(); ++slot) {
        const int t = l.tile[slot], s = l.stone[slot];
        // Item codes and kBombStart also occur as tile values and must not be read as layers. A
        // floor tile of 4 counts as 3 layers.
        if (t >= tile::kFirstFloorLayer && !piece::isItem(t) && t != tile::kBombStart)
            uses["floor"].strength = std::max(uses["floor"].strength, t - 1);
        // Locks are coded downwards: a tile of -4 needs 3 hits.
        if (t < tile::kChain) uses["lock"].strength = std::max(uses["lock"].strength, -t - 1);
        // kCollectMarker shares this field but is no number of hits, so it would pass for a strong
        // stone.
        if (t != 0 && s > 0 && s != stone::kCollectMarker)
            uses["stone"].strength = std::max(uses["stone"].strength, s);
    }
    return uses;
}

std::string variantName(const std::string& mechanic, int value) {
    if (mechanic == "floor") return engine::format("floor of %d layers", value);
    if (mechanic == "combination target") return engine::format("combination target %d", value);
    return engine::format("%s of %d hits", mechanic.c_str(), value);
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string percent(double share) { return engine::format("%.0f %%", 100 * share); }

// One thing to be introduced. A pair of mechanics has two names in made; a new mechanic or variant
// has one.
struct NewThing {
    std::string name;
    std::set<std::string> made;  // the mechanics it is made of
};

}  // namespace

PacingVerdict checkPacing(const std::vector<LevelLayout>& levels, const std::map<int, LevelSummary>& casual) {
    PacingVerdict verdict;
    std::map<int, const LevelLayout*> byLevel;
    // The pointers refer into levels, which outlives them here. When a level number occurs twice,
    // the later layout is judged.
    for (const LevelLayout& l : levels) byLevel[l.level] = &l;
    // Ends up as the last level before the first gap: levels 1, 2, 3 and 5 give 3, and level 5 is
    // left out of everything below.
    int last = 0;
    while (byLevel.count(last + 1)) ++last;
    if (last == 0) {
        verdict.unjudged.push_back("the pacing is judged from level 1 on, and the set lacks level 1");
        return verdict;
    }
    if (byLevel.size() > static_cast<size_t>(last))
        verdict.unjudged.push_back(
            engine::format("the pacing is judged up to level %d: level %d is missing", last, last + 1));

    // The median casual win rate of each world's levels that were played.
    std::map<int, double> median;
    {
        // Worlds count from 0 here: level 48 belongs to world 0, level 49 to world 1.
        std::map<int, std::vector<double>> wins;
        for (const auto& [level, games] : casual)
            if (level <= last) wins[(level - 1) / kLevelsAWorld].push_back(games.winRate);
        for (auto& [world, shares] : wins) {
            std::sort(shares.begin(), shares.end());
            // With an even count this takes the upper of the two middle values, for example the
            // third of four.
            median[world] = shares[shares.size() / 2];
        }
    }

    std::map<std::string, Use> known;  // strength: the strongest so far; kinds: all so far
    std::set<std::pair<std::string, std::string>> pairs;
    std::map<std::string, std::vector<int>> used;
    std::map<int, int> newInWorld;
    std::vector<int> unmeasured;
    for (int level = 1; level <= last; ++level) {
        const Uses uses = usesOf(*byLevel[level]);
        std::vector<NewThing> news;
        for (const auto& [mechanic, use] : uses) {
            used[mechanic].push_back(level);
            const auto before = known.find(mechanic);
            if (before == known.end()) {
                // A first meeting is one new thing, so its strength and kinds are not reported on
                // top of it.
                news.push_back({mechanic, {mechanic}});
                continue;
            }
            // Measured against the strongest seen so far, so a jump from one layer to three is
            // still a single new thing.
            if (use.strength > before->second.strength)
                news.push_back({"stronger " + variantName(mechanic, use.strength), {mechanic}});
            for (int kind : use.kinds)
                if (!before->second.kinds.count(kind))
                    news.push_back({variantName(mechanic, kind), {mechanic}});
        }
        // A finale is its world's exam: it sets together what was taught, so its pairings are
        // met there but are not new things; a mechanic or a variant on it must have come before.
        const bool finale = level % kLevelsAWorld == 0;
        if (finale) {
            for (const NewThing& thing : news)
                verdict.faults.push_back(engine::format(
                    "level %d: %s comes first on the finale of world %d: a finale sets only what came "
                    "before it",
                    level, thing.name.c_str(), (level - 1) / kLevelsAWorld));
            // Emptied so that the finale's faults are not followed by those for ordinary levels,
            // and so that nothing here counts towards the world's total.
            news.clear();
        }
        // Both mechanics must be known from before this level; a pairing with one that is itself
        // new is not listed. The map is sorted by name, so a pair has the same order on every
        // level.
        for (auto a = uses.begin(); a != uses.end(); ++a)
            for (auto b = std::next(a); b != uses.end(); ++b)
                if (!finale && known.count(a->first) && known.count(b->first) &&
                    !pairs.count({a->first, b->first}))
                    news.push_back({a->first + " with " + b->first, {a->first, b->first}});
        // Only now may the level enter the memory. Done earlier, it would be compared with itself
        // and nothing would look new.
        for (const auto& [mechanic, use] : uses) {
            Use& k = known[mechanic];
            k.strength = std::max(k.strength, use.strength);
            k.kinds.insert(use.kinds.begin(), use.kinds.end());
        }
        // Recorded on finales and on first meetings as well, so a pair already met there is not
        // announced as new on a later level.
        for (auto a = uses.begin(); a != uses.end(); ++a)
            for (auto b = std::next(a); b != uses.end(); ++b) pairs.insert({a->first, b->first});

        std::vector<std::string> names;
        for (const NewThing& thing : news) names.push_back(thing.name);
        if (news.size() > 1)
            verdict.faults.push_back(
                engine::format("level %d brings %zu new things at once (%s): one a level", level, news.size(),
                               listed(names).c_str()));
        newInWorld[(level - 1) / kLevelsAWorld] += static_cast<int>(news.size());
        for (const NewThing& thing : news) {
            verdict.news.push_back({level, thing.name});
            std::vector<std::string> beside;
            // Known mechanics count as company too: "floor with ice" on a level that also has
            // stone is at fault.
            for (const auto& [mechanic, use] : uses)
                if (!thing.made.count(mechanic)) beside.push_back(mechanic);
            if (!beside.empty())
                verdict.faults.push_back(engine::format(
                    "level %d: %s comes first beside %s: a new thing is first the main goal of a level "
                    "with nothing else on it",
                    level, thing.name.c_str(), listed(beside).c_str()));
            // Pairs are exempt from this rule. The lookup cannot miss, since the names in made
            // come from uses.
            if (const std::string& only = *thing.made.begin();
                thing.made.size() == 1 && hasOwnTarget(only) && !uses.at(only).asked)
                verdict.faults.push_back(engine::format(
                    "level %d: %s comes first with no target asking for it: a new thing is first the "
                    "main goal of its level",
                    level, thing.name.c_str()));
            const auto games = casual.find(level);
            if (games == casual.end()) {
                // A level with several new things is noted once.
                if (unmeasured.empty() || unmeasured.back() != level) unmeasured.push_back(level);
                continue;
            }
            const int world = (level - 1) / kLevelsAWorld;
            // The top of the interval is compared, so the doubt favours the level: with a median
            // of 50 %, a level won in 40 % of games passes if its interval reaches 52 % and fails
            // if it stops at 45 %. The median exists, as this level's own games went into it.
            if (games->second.winHigh < median[world])
                verdict.faults.push_back(engine::format(
                    "level %d: %s comes first on a level the casual player won in %s of the check's %d games "
                    "(%s at most), below the median %s of world %d: a new thing comes first on a gentle "
                    "level",
                    level, thing.name.c_str(), percent(games->second.winRate).c_str(), games->second.runs,
                    percent(games->second.winHigh).c_str(), percent(median[world]).c_str(), world));
        }
    }
    if (!unmeasured.empty()) {
        std::vector<std::string> numbers;
        for (int level : unmeasured) numbers.push_back(std::to_string(level));
        verdict.unjudged.push_back("no casual games of level" +
                                   std::string(unmeasured.size() > 1 ? "s " : " ") + listed(numbers) +
                                   ": whether a new thing comes first on a gentle level");
    }

    // Only whole worlds are judged. With last at 100, worlds 0 and 1 end at 48 and 96 and are
    // checked; world 2 would need level 144.
    for (int world = 0; (world + 1) * kLevelsAWorld <= last; ++world)
        if (newInWorld[world] < kNewThingsAWorld)
            verdict.faults.push_back(
                engine::format("world %d (levels %d to %d) brings %d new thing%s: at least %d", world,
                               world * kLevelsAWorld + 1, (world + 1) * kLevelsAWorld, newInWorld[world],
                               newInWorld[world] == 1 ? "" : "s", kNewThingsAWorld));

    for (const auto& [mechanic, on] : used) {
        // A use on level 3 and the next on level 15 are 12 apart and pass; level 16 would be a
        // fault.
        for (size_t i = 0; i + 1 < on.size(); ++i)
            if (on[i + 1] - on[i] > kLongestAbsence)
                verdict.faults.push_back(engine::format(
                    "%s: on level %d, then not until level %d: a mechanic comes back within %d levels",
                    mechanic.c_str(), on[i], on[i + 1], kLongestAbsence));
        // The stretch after the final use has no later use to measure to, so it is measured to the
        // end of the set.
        if (last - on.back() > kLongestAbsence)
            verdict.faults.push_back(engine::format(
                "%s: last on level %d of levels 1 to %d: a mechanic comes back within %d levels",
                mechanic.c_str(), on.back(), last, kLongestAbsence));
    }
    return verdict;
}

}  // namespace playbot
