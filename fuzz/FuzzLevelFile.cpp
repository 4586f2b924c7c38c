// Level files: LevelReadFromJson::read_Json on arbitrary bytes, read through FileUtils from
// a scratch asset root. Every input is read as a designed level (1) and as an ordinary one
// (5). A rejected file must leave every static as it was; an accepted one must have written
// exactly what it holds, only values the game can show, with random colours that make no
// run of three.
#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "board/LevelReadFromJson.h"
#include "board/Tiles.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Random.h"
#include "play/GameScene.h"

namespace {

// Lies outside every range checkAccepted allows for moves, score goal, target counts and stones,
// so a value left over from the reset cannot pass for one read from a file.
constexpr int kSentinel = -7777;

// A copy of the statics a level read may write. The tile pointers own nothing and are only
// compared after take() returns, since a read may have destroyed those tiles; each tile's type is
// copied while the tile is still there.
struct Snapshot {
    std::array<int, 128> level;
    std::array<int, 22> targets;
    int moves, target, gap;
    std::array<const Tiles*, 128> tiles;
    std::array<int, 128> tileTypes;
    std::array<int, 64> stones;

    static Snapshot take() {
        Snapshot s;
        s.level = LevelReadFromJson::level_Array;
        s.targets = LevelReadFromJson::target_Values;
        s.moves = LevelReadFromJson::moves;
        s.target = LevelReadFromJson::target;
        s.gap = LevelReadFromJson::drawing_Gap;
        for (size_t i = 0; i < 128; ++i) {
            s.tiles[i] = GameScene::tile_Array[i].get();
            s.tileTypes[i] = s.tiles[i] ? s.tiles[i]->tileType : kSentinel;
        }
        s.stones = GameScene::stones;
        return s;
    }
    // Compares every member, tile addresses included, so replacing a tile with an identical one
    // counts as a change. A field added here joins the comparison, and take() must then fill it,
    // since s starts uninitialised.
    bool operator==(const Snapshot&) const = default;
};

// Known, recognisable values before each read, so stale state from one input cannot hide
// a fault in the next.
void resetStatics() {
    // Zero is an empty cell, so a slot the file leaves out never matches a colour from 1 to 5 in
    // the run-of-three checks.
    LevelReadFromJson::level_Array.fill(0);
    LevelReadFromJson::target_Values.fill(kSentinel);
    LevelReadFromJson::moves = kSentinel;
    LevelReadFromJson::target = kSentinel;
    LevelReadFromJson::drawing_Gap = kSentinel;
    for (size_t i = 0; i < 128; ++i) GameScene::tile_Array[i] = std::make_unique<Tiles>(kSentinel, 0, 0);
    GameScene::stones.fill(kSentinel);
}

// The array is row by row, eight columns wide: row 2, column 3 is slot 19. Callers check the
// bounds before stepping left or up.
int at(int row, int column) { return LevelReadFromJson::level_Array[static_cast<size_t>(row * 8 + column)]; }

// Parses the accepted file a second time with RapidJSON and holds the statics against it: slots
// with a value must match it, and slots without one must still equal `before`.
void checkAccepted(const std::string& file, int level, const Snapshot& before) {
    // A leading byte-order mark is the whole three bytes or none (Document::Parse of a
    // string would pass over any first piece of one: the bytes go in as a plain stream).
    std::string_view text = file;
    if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);
    rapidjson::MemoryStream bytes(text.data(), text.size());
    rapidjson::Document doc;
    // The iterative parser keeps nesting off the call stack, so a deeply nested file cannot
    // overflow it here.
    doc.ParseStream<rapidjson::kParseIterativeFlag>(bytes);
    FUZZ_CHECK(!doc.HasParseError() && doc.IsObject(), "accepted a file that is not a JSON object");
    // A playable level: moves, and a cell on the visible board.
    FUZZ_CHECK(doc.HasMember("move"), "accepted a file without \"move\"");
    // Only rows 0 to 7 are visible. A file whose only non-zero cells are in row 8 or below must
    // have been refused.
    bool cell = false;
    if (auto it = doc.FindMember("a"); it != doc.MemberEnd())
        for (rapidjson::SizeType r = 0; r < it->value.Size() && r < 8; ++r)
            for (const auto& v : it->value[r].GetArray()) cell = cell || v.GetInt() != 0;
    FUZZ_CHECK(cell, "accepted a board without a cell");
    const Snapshot after = Snapshot::take();

    // An absent key must leave the old value alone. With a duplicate key FindMember gives the
    // first, so the reader has to take the first as well.
    auto scalar = [&](const char* key, int written, int old) {
        auto it = doc.FindMember(key);
        if (it == doc.MemberEnd()) {
            FUZZ_CHECK(written == old, "\"%s\" absent but changed", key);
        } else {
            FUZZ_CHECK(it->value.IsInt() && written == it->value.GetInt(), "\"%s\" not read as given", key);
        }
    };
    scalar("target", after.target, before.target);
    scalar("move", after.moves, before.moves);
    scalar("gap", after.gap, before.gap);
    if (doc.HasMember("move"))
        FUZZ_CHECK(after.moves >= 1 && after.moves <= 99, "%d moves accepted", after.moves);
    if (doc.HasMember("target"))
        FUZZ_CHECK(after.target >= 0 && after.target <= 999999, "score goal %d accepted", after.target);
    // Without a "gap" key the static still holds the sentinel, so the shift is taken as 0.
    const int gap = doc.HasMember("gap") ? after.gap : 0;

    // Rows may be short or absent, so both marks are kept per slot: `given` for a value in the
    // file, `random` for a non-zero cell whose colour was drawn.
    std::array<bool, 128> given{};
    std::array<bool, 128> random{};
    if (auto it = doc.FindMember("a"); it != doc.MemberEnd()) {
        const auto& a = it->value;
        FUZZ_CHECK(a.IsArray() && a.Size() <= 16, "\"a\" accepted with a bad shape");
        for (rapidjson::SizeType r = 0; r < a.Size(); ++r) {
            FUZZ_CHECK(a[r].IsArray() && a[r].Size() <= 8, "\"a\" row %u accepted with a bad shape", r);
            for (rapidjson::SizeType c = 0; c < a[r].Size(); ++c) {
                FUZZ_CHECK(a[r][c].IsInt(), "\"a\" row %u value %u accepted but not an integer", r, c);
                const size_t slot = r * 8 + c;
                const int v = a[r][c].GetInt();
                given[slot] = true;
                FUZZ_CHECK(after.tiles[slot] && after.tileTypes[slot] == v, "slot %zu: tile type not %d",
                           slot, v);
                FUZZ_CHECK((v >= -6 && v <= 8) || v == 10, "slot %zu: unknown cell value %d accepted", slot,
                           v);
                // The gap counts in half columns. Cells in columns 1 to 6 allow gaps from -2 to 2,
                // while one in column 7 already sits at 14 and allows no positive gap. Empty cells
                // and hidden rows are not limited.
                if (v != 0 && r < 8)
                    FUZZ_CHECK(2 * static_cast<int>(c) + gap >= 0 && 2 * static_cast<int>(c) + gap <= 14,
                               "slot %zu shifted off the board by gap %d", slot, gap);
                // Even at level 1, rows 8 to 15 get random colours; their values only say that a
                // piece belongs there.
                const bool designed = level <= 4 && r < 8;
                if (v == 0) {
                    FUZZ_CHECK(after.level[slot] == 0, "slot %zu: no piece expected", slot);
                } else if (designed) {
                    FUZZ_CHECK(v >= 0 && v <= 5, "level %d slot %zu: designed colour %d accepted", level,
                               slot, v);
                    FUZZ_CHECK(after.level[slot] == v, "slot %zu: designed colour not kept", slot);
                } else {
                    FUZZ_CHECK(after.level[slot] >= 1 && after.level[slot] <= 5, "slot %zu: colour %d", slot,
                               after.level[slot]);
                    random[slot] = true;
                }
            }
        }
    }
    // A separate pass, because `given` and `random` must be complete for the whole board first.
    for (size_t slot = 0; slot < 128; ++slot) {
        if (!given[slot]) {
            FUZZ_CHECK(after.level[slot] == before.level[slot], "slot %zu changed without a value", slot);
            FUZZ_CHECK(after.tiles[slot] == before.tiles[slot], "tile %zu replaced without a value", slot);
        }
        if (!random[slot]) continue;
        const int r = static_cast<int>(slot / 8), c = static_cast<int>(slot % 8), v = at(r, c);
        // Looking left and up finds a run from its last cell. The neighbours may be designed ones:
        // at level 1, a random cell in row 8 below two designed 3s in rows 6 and 7 must not be 3.
        FUZZ_CHECK(!(c >= 2 && at(r, c - 1) == v && at(r, c - 2) == v),
                   "random colour makes a row of three at %zu", slot);
        FUZZ_CHECK(!(r >= 2 && at(r - 1, c) == v && at(r - 2, c) == v),
                   "random colour makes a column of three at %zu", slot);
    }

    std::array<bool, 22> targetGiven{};
    if (auto it = doc.FindMember("target_2"); it != doc.MemberEnd()) {
        const auto& t = it->value;
        FUZZ_CHECK(t.IsArray() && t.Size() <= 22, "\"target_2\" accepted with a bad shape");
        int nonZero = 0;
        for (rapidjson::SizeType i = 0; i < t.Size(); ++i) {
            FUZZ_CHECK(t[i].IsInt() && after.targets[i] == t[i].GetInt(), "target %u not read as given", i);
            targetGiven[i] = true;
            // Zero counts do not use up one of the three kinds: 5, 0, 0, 7 makes two.
            nonZero += t[i].GetInt() != 0;
            FUZZ_CHECK(t[i].GetInt() >= 0 && t[i].GetInt() <= 99, "target count %d accepted", t[i].GetInt());
        }
        FUZZ_CHECK(nonZero <= 3, "%d target kinds accepted", nonZero);
    }
    for (size_t i = 0; i < 22; ++i)
        if (!targetGiven[i]) FUZZ_CHECK(after.targets[i] == before.targets[i], "target %zu changed", i);

    std::array<bool, 64> stoneGiven{};
    if (auto it = doc.FindMember("b"); it != doc.MemberEnd()) {
        const auto& b = it->value;
        FUZZ_CHECK(b.IsArray() && b.Size() <= 8, "\"b\" accepted with a bad shape");
        for (rapidjson::SizeType r = 0; r < b.Size(); ++r) {
            FUZZ_CHECK(b[r].IsArray(), "\"b\" row %u accepted but not an array", r);
            for (rapidjson::SizeType c = 0; c < b[r].Size(); ++c) {
                FUZZ_CHECK(b[r][c].IsInt(), "\"b\" row %u value %u accepted but not an integer", r, c);
                // Values past the eighth must be integers but have no slot. Without the skip, row
                // 0 column 8 would be compared with slot 8, the first stone of row 1.
                if (c >= 8) continue;
                FUZZ_CHECK(after.stones[r * 8 + c] == b[r][c].GetInt(), "stone %u,%u not read as given", r,
                           c);
                const int v = b[r][c].GetInt();
                FUZZ_CHECK((v >= 0 && v <= 5) || v == 30, "stone value %d accepted", v);
                stoneGiven[r * 8 + c] = true;
            }
        }
    }
    for (size_t i = 0; i < 64; ++i)
        if (!stoneGiven[i]) FUZZ_CHECK(after.stones[i] == before.stones[i], "stone %zu changed", i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so one directory serves every input; the setup below fills it and makes it the asset
    // root before the first read.
    static fuzz::ScratchDir root;
    static const bool ready = [] {
        fuzz::quietLog();
        std::filesystem::create_directories(root.path() + "/levels");
        engine::FileUtils::getInstance().setAssetRoot(root.path());
        // Deeper nesting than the fuzzer's input size reaches: must be refused, not
        // overflow the stack.
        fuzz::writeFile(root.path() + "/levels/fuzz.json", "{\"a\":" + std::string(1 << 19, '['));
        FUZZ_CHECK(LevelReadFromJson::read_Json("levels/fuzz.json").error == LevelFileError::NotJson,
                   "deeply nested file not refused");
        return true;
    }();
    (void)ready;

    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::writeFile(root.path() + "/levels/fuzz.json", text);
    // Level 1 takes the designed branch of the checks and level 5 the random one, so each input
    // goes through both.
    for (int level : {1, 5}) {
        GameScene::currentLevelNumber = level;
        // The same seed before each read makes the colours depend on the input alone, so a failing
        // input fails again when run by itself.
        engine::Random::shared().seed(1);
        // The reset has to come before the snapshot, and the snapshot before the read; otherwise
        // `before` would not describe what the reader started from.
        resetStatics();
        const Snapshot before = Snapshot::take();
        const LevelFileResult result = LevelReadFromJson::read_Json("levels/fuzz.json");
        if (result.ok()) {
            checkAccepted(text, level, before);
        } else {
            FUZZ_CHECK(!result.message.empty(), "rejected without a message");
            // The file was written just above, so Missing would be the wrong reason whatever its
            // bytes are.
            FUZZ_CHECK(result.error != LevelFileError::Missing, "an existing file reported missing");
            FUZZ_CHECK(Snapshot::take() == before, "a rejected file changed the statics (%s)",
                       result.message.c_str());
        }
    }
    return 0;
}
