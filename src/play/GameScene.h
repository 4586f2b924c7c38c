#pragma once
// Level play controller; its board statics are shared by every module.
//
// One GameScene per level, owned by the level host screen (Controller). Its methods are
// split by concern over several files:
//   GameSceneSetup.cpp      constructor, cell pictures and overlay, begin game, settle loop
//   GameSceneSwap.cpp       swap request, run test, combinations
//   GameSceneRefill.cpp     removal of matched runs, gravity, slides, hops, spawn refill
//   GameSceneHints.cpp      hints and shuffle
//   GameSceneSpecials.cpp   making special pieces, items spawning
//   GameSceneEffects.cpp    special effects (eliminators, T/L bomb, colour bomb beams)
//   GameSceneObstacles.cpp  cell hit: ice, chains, floor layers, stones, collecting items
//   GameSceneRemoval.cpp    removing one piece: score, targets, explosion
//   GameSceneTargets.cpp    target reports, score progress, opening target panel
//   GameSceneLevelEnd.cpp   level-end check, move bonus, sweep, moves and bombs, video
//   GameSceneStatics.cpp    the board statics
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardStatics.h"
#include "board/Candy.h"
#include "board/Tiles.h"
#include "platform/engine/Geometry.h"

namespace engine {
class Node;
class Layer;
class Sprite;
class ProgressBar;
}  // namespace engine

class HintCandy;
class GamePlayPanels;
class PlayFeel;

class GameScene {
public:
    // ---- board statics (board/BoardStatics.h; the rest in GameSceneStatics.cpp) ------
    // The board of the running level, by the names the game knows; BoardStatics says what
    // each holds.
    static inline std::array<std::unique_ptr<Candy>, 128>& candy_List = BoardStatics::candy_List;
    static inline std::array<std::unique_ptr<Tiles>, 128>& tile_Array = BoardStatics::tile_Array;
    static inline std::array<int, 64>& stones = BoardStatics::stones;
    static inline engine::Layer*& gamePlayLayer = BoardStatics::gamePlayLayer;
    static inline int& currentLevelNumber = BoardStatics::currentLevelNumber;

    // The last accepted swap: "to" is the touched piece's cell, "from" its neighbour.
    static int swapFromRow, swapFromCol, swapToRow, swapToCol;
    // Point into the selected piece's sprite (gridRow, gridColumn); null when none is selected.
    static int* touchedRow;
    static int* touchedColumn;
    static bool moved;
    static bool hintCheck;
    static int hintcounter;
    static bool my_Touch;
    static bool _isVideoIsWatched_inthatLevel;

    // tileType at (row, column); 0 (no cell) outside the board or where no record exists.
    static int tileAtColumn(int row, int column);
    // Drops every board record, match list and the selection: a run that ends (the app,
    // a bot's game) leaves no reference into a scene graph that is going away.
    static void clearBoardStatics();

    // ---- set-up and settle loop (GameSceneSetup.cpp) --------------------------------
    // Builds the level on `host` (the host screen): layers, pieces, cells, overlay, HUD,
    // opening target panel, score bar, and starts the settle loop.
    explicit GameScene(engine::Node* host);
    // Stops the play layer's timers, the settle loop included.
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;
    void createBackGroundTile(engine::Node* layer);
    void scene_draw();
    // One tick of the settle loop (every 0.02 s on the play layer).
    void settleTick();
    // Tags of actions that do not keep the board busy: a flying target icon, the two
    // wiggling pieces of a hint.
    static constexpr int kFlyingTargetTag = 2000;
    static constexpr int kFirstWiggleTag = 100;
    static constexpr int kSecondWiggleTag = 200;
    // A piece on the play layer moves, pops or is being removed.
    bool piecesMoving() const;
    // Nothing moves, no refill is due or held back and the board has no run: what the
    // player sees is what the board holds, so a hint may wiggle and input may return.
    bool boardSettled() const;
    // Nothing on the play layer moves or waits, and no run or refill is pending.
    bool boardAtRest() const;

    bool levelRunning = true;
    bool moveBonusRunning = false;
    int score = 0;
    float scorePercent = 0;
    engine::ProgressBar* scoreBar = nullptr;     // non-owning; child of the play layer
    std::array<engine::Sprite*, 3> starMarks{};  // non-owning; children of scoreBar
    std::array<bool, 3> starReached{};
    bool boardBusy = false;
    engine::Layer* effectsLayer = nullptr;  // non-owning; child of the host
    engine::Layer* targetLayer = nullptr;   // non-owning; child of the host until the panel has gone
    std::unique_ptr<GamePlayPanels> panels;
    engine::Sprite* tutorialArrows = nullptr;  // arrow A; non-owning, like the other tutorial sprites
    engine::Sprite* tutorialArrowB = nullptr;  // arrow B
    engine::Sprite* tutorialShade = nullptr;
    engine::Sprite* tutorialPicture = nullptr;
    engine::Node* host = nullptr;        // the host screen; outlives this object
    engine::Layer* playLayer = nullptr;  // this level's play layer; gamePlayLayer while it is shown
    // Pop-ups, callouts and the held piece's lift, above the board; it only watches.
    std::unique_ptr<PlayFeel> feel;

    // ---- swap and turn flow (GameSceneSwap.cpp) ------------------------------------
    void swap(int rowStep, int columnStep);
    bool isMakeChain(int row1, int column1, int row2, int column2);
    void swapCandyForChainDetection(int row1, int column1, int row2, int column2, bool back);
    // A T/L bomb swapped with an eliminator: pulls the 3 x 3 square in, clears its lines.
    void crossEffect();
    bool swapMade = false;
    int matchColor = 0;
    // The round of the cascade in play: 1 for the runs a swap made, one more for each later
    // round of runs, 0 once the turn has ended. The match chime rises with it.
    int cascadeStep = 0;
    // Landing sounds scheduled on the play layer, each under a key of its own.
    int landings = 0;

    // ---- removal, gravity and refill (GameSceneRefill.cpp) -------------------------
    // Tag of the delayed actions on the play layer that end by setting the refill flag (after
    // detection found runs, an effect's hold, item collection): a touch that cancels one
    // releases the refill at once, and the board is not at rest while one is pending.
    static constexpr int kRefillReleaseTag = BoardStatics::kRefillReleaseTag;
    // Runs on the play layer: after `seconds`, the refill flag is set.
    static void releaseRefillAfter(float seconds) { BoardStatics::releaseRefillAfter(seconds); }
    // Returns whether a refill ran.
    bool removeMatchedCandy();
    void objectFilling(engine::Node* layer);
    // The end of a refill, once every piece has landed and nothing more is due: items on
    // the bottom row are collected, or else input returns.
    void closeRefill();
    // A cell of the board (rows 0..7), or a spawn slot (rows 8..15), waits for a piece.
    bool emptyCellLeft() const;
    bool emptySpawnSlotLeft() const;
    void fillTopRow(int row);
    void moveCandy(Candy* from, Candy* to);
    bool checkValidright(int row, int column);
    bool checkValidleft(int row, int column);

    // ---- hints and shuffle (GameSceneHints.cpp) ------------------------------------
    HintCandy* hints();
    void hint_or_shuffle();
    // Tag of the pause before a wiggle or a shuffle, on the play layer.
    static constexpr int kPendingHintTag = 2400;
    void shuffle(bool showBanner);
    // Drops a pending wiggle or shuffle and straightens wiggling pieces: a touch, a board
    // that moves again or the level's end make them point at the wrong pieces.
    void cancelHint();
    // The same on the board statics alone, for a touch on the level host screen.
    static void stopHints();
    std::unique_ptr<HintCandy> currentHint;
    // A wiggle or shuffle is pending or a wiggle runs.
    bool hintShown = false;
    // Some exchange of two neighbouring pieces that may move makes a run, floor cells
    // included (the hint only looks at plain cells).
    static bool someExchangeMakesRun();
    // The colours of rows 0..7 when the shuffle gave up on a board that still has a move:
    // the same board is not shuffled again.
    std::vector<int> hintlessBoard;

    // ---- special creation (GameSceneSpecials.cpp) ----------------------------------
    void generateSpecialCandy(Candy* piece, const std::string& prefix, int specialType, int colour);
    void generateSpecial(Candy* piece, const std::string& prefix, int specialType, int colour);
    void specialGenerate(int kind);

    // ---- special effects (GameSceneEffects.cpp) ------------------------------------
    void _handleSpecialCandy(int specialType, int row, int column);
    void _rowEliminatorAction(int row, int column);
    void _columnEliminatorAction(int row, int column);
    // Hits the 8 cells of the row (alongRow) or column through (row, column), in order;
    // a special met there goes off after its hit, except the eliminator's own piece.
    void hitLine(Candy* own, int row, int column, bool alongRow);
    void _TLEliminatorAnimation(int row, int column, int reach, int back);
    void _colorEliminatorAction(int row, int column, int colour, int partnerType);
    void fivematchANimation(int targetRow, int targetColumn, int bombRow, int bombColumn,
                            std::function<void()> endStep);

    // ---- obstacles (GameSceneObstacles.cpp) ----------------------------------------
    void checkRemovingCandy(Candy* piece);
    void ice();
    void stone();
    void ice_remove(int row, int column);
    void specialcollect();

    // ---- piece removal (GameSceneRemoval.cpp) --------------------------------------
    void _resetCandyProprty(Candy* piece);
    void blast(int row, int column, int colour);
    static std::string getMatchSpriteName(int colour);

    // ---- targets, score, opening panel (GameSceneTargets.cpp) ----------------------
    void setTargetCandylabel(int kind, int row, int column);
    // The score progress rule: bar percent and stars, after points were added.
    void updateScoreProgress();
    void targetPanelLayer(engine::Node* layer);
    void targetdraw(int* values, engine::Node* layer);

    // ---- level end (GameSceneLevelEnd.cpp) -----------------------------------------
    void check_level_completed_or_not();
    bool levelComplete();
    void lvlComplteteFinal();
    void specialCandiesRemove();
    void movesNbomb();
    void bombAndSpecial();
    bool isVideoAvailable();
    void WatchRewardVideo();
    // The offer of 5 extra moves for a rewarded video, on the HUD layer; where the host plays
    // no video, of the 5 moves as they are.
    void showVideoOffer();
    // The host says it plays no rewarded video (false when it cannot be asked).
    static bool hostPlaysNoVideo();
    // Name of the offer's button that takes the moves.
    static constexpr const char* kOfferTakeName = "offerTake";
    // Sweep steps taken so far; bounds a sweep whose specials never leave the board.
    int sweepSteps = 0;
    // Shows the win panel once the board has come to rest (checked every 0.1 s, for at
    // most a few seconds), so the score it is handed includes every removal of the sweep.
    void winPanelWhenBoardRests(engine::Node* hud, int checks);
    // Set when the level is decided won: from then until the win panel takes input, input
    // and the back key stay off, so the win cannot be left behind.
    bool winDecided = false;
    // The win decision: stores the win at once, turns input off.
    void decideWin();
    // Set when the win panel has been asked for.
    bool winPanelShown = false;
    // A tap between the win decision and the win panel: plays the move bonus and the sweep
    // out at once, frame by frame without drawing, so the panel comes with the very score,
    // stars and record the bonus would have given. Returns whether it hurried.
    bool hurryMoveBonus();
    bool hurrying = false;
    // Set when the fail panel is shown.
    bool failDecided = false;
    // The loss: ends the level, clears the selection and shows the fail panel.
    void decideFail();
};
