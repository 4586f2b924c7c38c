/*
 * Reads a level file into the statics of LevelReadFromJson and BoardStatics. The text is loaded
 * under a size cap, parsed by rapidjson and handed to a Validator, which checks shapes first and
 * values second and stops at the first problem. Copying starts after every check has passed, so a
 * refused file leaves the former level data as it was. The level number in BoardStatics must be
 * set before the call, because it decides whether the visible cells are taken as designed colours
 * or get drawn ones.
 */
#include "board/LevelReadFromJson.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <memory>

#include "board/BoardStatics.h"
#include "board/Codes.h"
#include "board/Tiles.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SafeFile.h"
#include "platform/engine/Utf8Bom.h"

// A read writes just what the file gives. A key, row or value that the file leaves out keeps what
// was here before, so a caller that wants a fresh level has to reset these first.
std::array<int, 128> LevelReadFromJson::level_Array{};
std::array<int, 22> LevelReadFromJson::target_Values{};
int LevelReadFromJson::moves = 0;
int LevelReadFromJson::target = 0;
int LevelReadFromJson::drawing_Gap = 0;

namespace {

constexpr rapidjson::SizeType kRows = 16;
constexpr rapidjson::SizeType kColumns = 8;
constexpr rapidjson::SizeType kStoneRows = 8;
constexpr rapidjson::SizeType kTargetKinds = target::kKinds;
constexpr int kMaxTargets = 3;
constexpr int kLastDesignedLevel = 4;
constexpr int kBoardRows = 8;
// A whole level is about 2 KB of text.
constexpr size_t kMaxFileSize = 1u << 20;

// What the game can show: the moves circle holds two digits, a target slot two, the goal
// label six; a board shifted by "gap" half cells must keep its cells on the 8-column area.
constexpr int kMinMoves = 1;
constexpr int kMaxMoves = 99;
constexpr int kMaxScoreGoal = 999999;
constexpr int kMaxTargetCount = 99;
// Column c sits at 2 * c half cells, so columns 0..7 span 0..14.
constexpr int kHalfCellsAcross = 2 * (static_cast<int>(kColumns) - 1);
// Cell values with a meaning: overlays -6..-1 (pictures "ice-6".."ice-1"), no cell, plain,
// floor layers 2..5, items 6..8 and the bomb start 10.
constexpr int kLowestOverlay = -6;
// Stone counters with a picture ("stone_1".."stone_5"), and the collect marker.
constexpr int kMaxStoneHits = 5;

// The range runs through from -6 to 8, so 9 is refused while 10 gets in by the second test.
bool knownCell(int v) { return (v >= kLowestOverlay && v <= piece::kLastItem) || v == tile::kBombStart; }
bool knownStone(int v) { return (v >= 0 && v <= kMaxStoneHits) || v == stone::kCollectMarker; }

using Value = rapidjson::Value;

// Checks a parsed document without changing any level data. The file name goes into each message;
// the level number picks the stricter cell rule for the designed boards.
class Validator {
public:
    Validator(const std::string& fileName, int level) : file_(fileName), level_(level) {}

    // The order matters. FindMember needs an object, and GetInt needs a value already known to be
    // an int, so the value checks further down rely on the shape checks having passed.
    LevelFileResult check(const rapidjson::Document& doc) {
        if (!doc.IsObject()) return fail(LevelFileError::NotObject, "the top level is not an object");
        for (const char* key : {"target", "gap", "move"}) {
            auto it = doc.FindMember(key);
            // IsInt holds only for whole numbers that fit an int: 3.0 and 3000000000 are both
            // refused here.
            if (it != doc.MemberEnd() && !it->value.IsInt())
                return fail(LevelFileError::NotInteger, quoted(key) + " is not an integer");
        }
        if (auto r = checkCells(doc); !r.ok()) return r;
        if (auto r = checkTargets(doc); !r.ok()) return r;
        if (auto r = checkStones(doc); !r.ok()) return r;
        // The shapes and types hold from here on; now the values.
        if (auto r = checkScalars(doc); !r.ok()) return r;
        if (auto r = checkCellValues(doc); !r.ok()) return r;
        if (auto r = checkTargetCounts(doc); !r.ok()) return r;
        if (auto r = checkStoneValues(doc); !r.ok()) return r;
        return checkPlayable(doc);
    }

private:
    static std::string quoted(const char* key) { return std::string("\"") + key + "\""; }

    LevelFileResult fail(LevelFileError error, const std::string& what) const {
        return {error, file_ + ": " + what};
    }

    // A member that must be an array of arrays of at most `maxRows` rows.
    LevelFileResult checkRows(const Value& v, const char* key, rapidjson::SizeType maxRows) const {
        if (!v.IsArray()) return fail(LevelFileError::WrongType, quoted(key) + " is not an array");
        if (v.Size() > maxRows)
            return fail(LevelFileError::TooManyRows, engine::format("%s has %u rows (at most %u)",
                                                                    quoted(key).c_str(), v.Size(), maxRows));
        // An empty outer array or an empty row passes. Each value is tested, even one in a column
        // that later steps skip, so GetInt can be called on all of them afterwards.
        for (rapidjson::SizeType r = 0; r < v.Size(); ++r) {
            if (!v[r].IsArray())
                return fail(LevelFileError::WrongType,
                            engine::format("%s row %u is not an array", quoted(key).c_str(), r));
            for (rapidjson::SizeType c = 0; c < v[r].Size(); ++c)
                if (!v[r][c].IsInt())
                    return fail(
                        LevelFileError::NotInteger,
                        engine::format("%s row %u value %u is not an integer", quoted(key).c_str(), r, c));
        }
        return {};
    }

    LevelFileResult checkCells(const rapidjson::Document& doc) const {
        auto it = doc.FindMember("a");
        // A missing board is no shape error; checkPlayable refuses it at the end with a message of
        // its own.
        if (it == doc.MemberEnd()) return {};
        const Value& a = it->value;
        if (auto r = checkRows(a, "a", kRows); !r.ok()) return r;
        for (rapidjson::SizeType r = 0; r < a.Size(); ++r) {
            // Slots are row * 8 + column, so a ninth value in row 0 would land on slot 8, the
            // first cell of row 1, and one in row 15 would land on slot 128, past the end of the
            // arrays.
            if (a[r].Size() > kColumns)
                return fail(
                    LevelFileError::RowTooLong,
                    engine::format("\"a\" row %u has %u values (at most %u)", r, a[r].Size(), kColumns));
            // The designed opening boards use the cell values as colours.
            if (level_ > kLastDesignedLevel || static_cast<int>(r) >= kBoardRows) continue;
            // Reached for levels up to 4 and rows 0..7. There a 6 is refused, though the same 6 in
            // level 5 is a known cell value.
            for (rapidjson::SizeType c = 0; c < a[r].Size(); ++c) {
                const int v = a[r][c].GetInt();
                if (v < 0 || v > 5)
                    return fail(LevelFileError::DesignedCellOutOfRange,
                                engine::format(
                                    "\"a\" row %u value %u is %d; level %d needs colours 0..5 in rows 0..7",
                                    r, c, v, level_));
            }
        }
        return {};
    }

    LevelFileResult checkTargets(const rapidjson::Document& doc) const {
        auto it = doc.FindMember("target_2");
        if (it == doc.MemberEnd()) return {};
        const Value& t = it->value;
        if (!t.IsArray()) return fail(LevelFileError::WrongType, "\"target_2\" is not an array");
        // The limit equals the size of target_Values, so the copy in read_Json stays inside it. A
        // shorter list is accepted.
        if (t.Size() > kTargetKinds)
            return fail(LevelFileError::TooManyTargets,
                        engine::format("\"target_2\" has %u values (at most %u)", t.Size(), kTargetKinds));
        int nonZero = 0;
        for (rapidjson::SizeType i = 0; i < t.Size(); ++i) {
            if (!t[i].IsInt())
                return fail(LevelFileError::NotInteger,
                            engine::format("\"target_2\" value %u is not an integer", i));
            // Negative counts are tallied here too; checkTargetCounts refuses them later.
            if (t[i].GetInt() != 0) ++nonZero;
        }
        if (nonZero > kMaxTargets)
            return fail(
                LevelFileError::TooManyTargetKinds,
                engine::format("\"target_2\" has %d non-zero counts (at most %d)", nonZero, kMaxTargets));
        return {};
    }

    LevelFileResult checkStones(const rapidjson::Document& doc) const {
        auto it = doc.FindMember("b");
        if (it == doc.MemberEnd()) return {};
        // Row length is not limited for "b": values past the eighth column must be integers, but
        // the value check and the copy both pass over them.
        return checkRows(it->value, "b", kStoneRows);
    }

    // A negative move limit never runs out and 0 leaves nothing to play.
    LevelFileResult checkScalars(const rapidjson::Document& doc) const {
        if (auto it = doc.FindMember("move"); it != doc.MemberEnd()) {
            const int moves = it->value.GetInt();
            if (moves < kMinMoves || moves > kMaxMoves)
                return fail(LevelFileError::MovesOutOfRange,
                            engine::format("\"move\" is %d (%d..%d)", moves, kMinMoves, kMaxMoves));
        }
        if (auto it = doc.FindMember("target"); it != doc.MemberEnd()) {
            const int goal = it->value.GetInt();
            if (goal < 0 || goal > kMaxScoreGoal)
                return fail(LevelFileError::ScoreGoalOutOfRange,
                            engine::format("\"target\" is %d (0..%d)", goal, kMaxScoreGoal));
        }
        if (auto it = doc.FindMember("gap"); it != doc.MemberEnd()) {
            const int gap = it->value.GetInt();
            // This bound comes before checkCellValues adds the gap to a column position, so that
            // sum cannot overflow.
            if (gap < -kHalfCellsAcross || gap > kHalfCellsAcross)
                return fail(
                    LevelFileError::GapOutOfRange,
                    engine::format("\"gap\" is %d (%d..%d)", gap, -kHalfCellsAcross, kHalfCellsAcross));
        }
        return {};
    }

    LevelFileResult checkCellValues(const rapidjson::Document& doc) const {
        auto it = doc.FindMember("a");
        if (it == doc.MemberEnd()) return {};
        const Value& a = it->value;
        auto gapIt = doc.FindMember("gap");
        // Without a "gap" the board is not shifted, and the test below passes for each of the 8
        // columns.
        const int gap = gapIt != doc.MemberEnd() ? gapIt->value.GetInt() : 0;
        for (rapidjson::SizeType r = 0; r < a.Size(); ++r) {
            for (rapidjson::SizeType c = 0; c < a[r].Size(); ++c) {
                const int v = a[r][c].GetInt();
                if (!knownCell(v))
                    return fail(LevelFileError::UnknownCellValue,
                                engine::format("\"a\" row %u value %u is %d, not a cell type", r, c, v));
                // Worked in half cells. With gap 2, column 6 gives 12 + 2 = 14 and stays on the
                // board, while column 7 gives 16 and is refused; with gap -1, column 0 gives -1
                // and is refused. Slots holding 0 are not tested, so a narrow board may shift into
                // its empty columns. Rows 8 and up are not tested either.
                const int shifted = 2 * static_cast<int>(c) + gap;
                if (v != 0 && static_cast<int>(r) < kBoardRows && (shifted < 0 || shifted > kHalfCellsAcross))
                    return fail(
                        LevelFileError::GapOutOfRange,
                        engine::format("\"gap\" %d moves the cell of \"a\" row %u column %u off the board",
                                       gap, r, c));
            }
        }
        return {};
    }

    // A negative count would show as "-4" and count as met.
    LevelFileResult checkTargetCounts(const rapidjson::Document& doc) const {
        auto it = doc.FindMember("target_2");
        if (it == doc.MemberEnd()) return {};
        const Value& t = it->value;
        // By now each entry is known to be an int and at most three differ from 0, so only the
        // range is left to test.
        for (rapidjson::SizeType i = 0; i < t.Size(); ++i) {
            const int count = t[i].GetInt();
            if (count < 0 || count > kMaxTargetCount)
                return fail(LevelFileError::TargetCountOutOfRange,
                            engine::format("\"target_2\" value %u is %d (0..%d)", i, count, kMaxTargetCount));
        }
        return {};
    }

    LevelFileResult checkStoneValues(const rapidjson::Document& doc) const {
        auto it = doc.FindMember("b");
        if (it == doc.MemberEnd()) return {};
        const Value& b = it->value;
        for (rapidjson::SizeType r = 0; r < b.Size(); ++r) {
            // Stops at the eighth column, just as the copy in read_Json does, so what is checked
            // is exactly what is used.
            for (rapidjson::SizeType c = 0; c < b[r].Size() && c < kColumns; ++c) {
                const int v = b[r][c].GetInt();
                if (!knownStone(v))
                    return fail(
                        LevelFileError::UnknownStoneValue,
                        engine::format("\"b\" row %u value %u is %d (0, stones 1..%d, or %d for a collect "
                                       "marker)",
                                       r, c, v, kMaxStoneHits, stone::kCollectMarker));
            }
        }
        return {};
    }

    // The rules the play-tester's --check shares: a file that leaves the level with no
    // moves (it would never end) or with no cell to play on is no level.
    LevelFileResult checkPlayable(const rapidjson::Document& doc) const {
        // Presence is enough here, since checkScalars has already refused a value outside 1..99.
        if (!doc.HasMember("move"))
            return fail(LevelFileError::NoMoves, "no \"move\": the level cannot be played");
        auto it = doc.FindMember("a");
        // One non-zero value in rows 0..7 is enough, be it an overlay, an item or a plain cell.
        // Cells in the spawn rows alone do not count. A missing "a", an empty one and one full of
        // zeros all end in the same error.
        if (it != doc.MemberEnd())
            for (rapidjson::SizeType r = 0; r < it->value.Size() && static_cast<int>(r) < kBoardRows; ++r)
                for (const Value& v : it->value[r].GetArray())
                    if (v.GetInt() != 0) return {};
        return fail(LevelFileError::NoCells, "the board has no cell: \"a\" gives none in rows 0..7");
    }

    std::string file_;
    int level_;
};

}  // namespace

// Returns the first problem found, after logging it, or an ok result. Every static is written
// after validation, so there is no half-loaded level on failure.
LevelFileResult LevelReadFromJson::read_Json(const std::string& fileName) {
    const int level = BoardStatics::currentLevelNumber;
    auto report = [&](LevelFileResult r) {
        ENGINE_LOG_WARN("%s", r.message.c_str());
        return r;
    };

    std::string why;
    const auto text = engine::FileUtils::getInstance().getStringFromFile(fileName, kMaxFileSize, &why);
    // The reason text is the only sign of which failure it was, so this test depends on
    // tooLargeFor giving the same wording that the file reader puts in `why`.
    if (!text && why == engine::tooLargeFor(kMaxFileSize))
        return report({LevelFileError::TooLarge, fileName + ": " + why + "; no level file is"});
    if (!text)
        return report({LevelFileError::Missing, fileName + ": file not found or unreadable (" + why + ")"});
    // Past a whole byte-order mark only: Document::Parse of a string would also pass over
    // any first piece of one.
    const std::string_view json = engine::withoutUtf8Bom(*text);
    // The stream and the view before it point into `text` without copying, so `text` must stay
    // alive and unchanged until parsing is done.
    rapidjson::MemoryStream bytes(json.data(), json.size());
    rapidjson::Document doc;
    // Iterative: a deeply nested file must not exhaust the stack.
    doc.ParseStream<rapidjson::kParseIterativeFlag>(bytes);
    if (doc.HasParseError())
        return report(
            {LevelFileError::NotJson,
             engine::format("%s: not valid JSON at offset %zu: %s", fileName.c_str(), doc.GetErrorOffset(),
                            rapidjson::GetParseError_En(doc.GetParseError()))});
    // From here a failure is in the content, not the syntax; the level number read at the top goes
    // in with the file name.
    if (auto r = Validator(fileName, level).check(doc); !r.ok()) return report(std::move(r));

    // The document is valid from here on: every write stays inside its array.
    if (auto it = doc.FindMember("target"); it != doc.MemberEnd()) target = it->value.GetInt();
    if (auto it = doc.FindMember("gap"); it != doc.MemberEnd()) drawing_Gap = it->value.GetInt();
    if (auto it = doc.FindMember("move"); it != doc.MemberEnd()) moves = it->value.GetInt();

    if (auto it = doc.FindMember("a"); it != doc.MemberEnd()) {
        const auto& a = it->value;
        // Rows and columns are filled in ascending order, which createIntialArray relies on: it
        // compares with the cells to the left and below, and those must already hold this level's
        // values.
        for (rapidjson::SizeType r = 0; r < a.Size(); ++r) {
            for (rapidjson::SizeType c = 0; c < a[r].Size(); ++c) {
                const int row = static_cast<int>(r), column = static_cast<int>(c);
                const size_t slot = static_cast<size_t>(row * 8 + column);
                const int v = a[r][c].GetInt();
                level_Array[slot] = v;
                // The tile record is given the file's own value, while level_Array ends up with
                // the piece. Assigning the new record frees the one the slot held before.
                BoardStatics::tile_Array[slot] = std::make_unique<Tiles>(v, row, column);
                // For example, a 2 at row 0 in level 9 makes a tile from 2 and then draws a colour
                // for the piece, while in level 3 the 2 stays as the piece's colour. Spawn rows
                // get drawn colours in every level, and a 0 stays 0, with no piece drawn.
                if (v != 0 && (level > kLastDesignedLevel || row >= kBoardRows))
                    level_Array[slot] = createIntialArray(row, column);
            }
        }
    }
    if (auto it = doc.FindMember("target_2"); it != doc.MemberEnd()) {
        const auto& t = it->value;
        // Index i holds the count as listed in the file; entries beyond a short list are left
        // alone.
        for (rapidjson::SizeType i = 0; i < t.Size(); ++i) target_Values[i] = t[i].GetInt();
    }
    if (auto it = doc.FindMember("b"); it != doc.MemberEnd()) {
        const auto& b = it->value;
        // The column limit keeps a long row from spilling over: a ninth value in row 0 would
        // otherwise overwrite slot 8, which belongs to row 1.
        for (rapidjson::SizeType r = 0; r < b.Size(); ++r)
            for (rapidjson::SizeType c = 0; c < b[r].Size() && c < kColumns; ++c)
                BoardStatics::stones[r * kColumns + c] = b[r][c].GetInt();
    }
    return {};
}

// Draws a starting colour that does not complete a line of three with cells already filled. It
// returns the colour without storing it; read_Json puts it in level_Array.
int LevelReadFromJson::createIntialArray(int row, int column) {
    auto at = [](int r, int c) { return level_Array[static_cast<size_t>(r * 8 + c)]; };
    auto& random = engine::Random::shared();
    int colour = random.range(1, 5);
    // A position off the board gets the first draw as it is, because the neighbour tests below
    // would index outside the array.
    if (row < 0 || row > 15 || column < 0 || column > 7) return colour;
    // Draws again while the colour matches both cells to the left or both cells below. With 2, 2
    // to the left and 4, 4 below, a 2 or a 4 is thrown back and anything else is kept, so at most
    // two colours are barred at one cell. The tests for column and row 2 come first to keep the
    // lookups on the board. Cells to the right and above are not looked at, since they are filled
    // later and make the same test against this one.
    while ((column >= 2 && at(row, column - 1) == colour && at(row, column - 2) == colour) ||
           (row >= 2 && at(row - 1, column) == colour && at(row - 2, column) == colour))
        colour = random.range(1, 5);
    return colour;
}
