/*
 * Puts the live game state together as one line of JSON and writes it to a file. The build method
 * takes the running scene's first child as the screen, names it by its dynamic type, and adds the
 * level keys when it is a Controller that holds a scene. Board, stones, moves and progress are
 * read from statics, so the caller passes in no more than the frame number. The text is joined by
 * hand, and each helper returns a complete bracketed array.
 */
#include "app/StateDump.h"

#include <cstdio>
#include <fstream>

#include "board/Candy.h"
#include "board/LevelReadFromJson.h"
#include "board/Tiles.h"
#include "board/ZirirAziza.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "play/Controller.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "play/SpecialTargetSprite.h"
#include "screens/IslandPageView.h"
#include "screens/LevelPageView.h"
#include "screens/Loading.h"
#include "screens/MainPage.h"

namespace {

// Takes a container with size() and indexing. The comma goes before each value but the first, so
// 3, 0, 2 gives [3,0,2] and an empty container gives [].
template <class Array>
std::string intList(const Array& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    return out + "]";
}

std::string boardRows() {
    std::string out = "[";
    for (int row = 0; row < 16; ++row) {
        out += row ? ",[" : "[";
        for (int column = 0; column < 8; ++column) {
            // Row 9, column 3 is slot 75; the last one, row 15, column 7, is 127, the end of both
            // arrays.
            const size_t slot = static_cast<size_t>(row * 8 + column);
            const Candy* piece = GameScene::candy_List[slot].get();
            const Tiles* cell = GameScene::tile_Array[slot].get();
            if (column) out += ',';
            // A null record is written as 0, the code for no piece or no cell, so the board keeps
            // its 16 by 8 shape even before a level has filled it.
            out += "[" + std::to_string(piece ? piece->candyType : 0) + "," +
                   std::to_string(piece ? piece->specialType : 0) + "," +
                   std::to_string(cell ? cell->tileType : 0) + "]";
        }
        out += "]";
    }
    return out + "]";
}

std::string stoneRows() {
    std::string out = "[";
    for (int row = 0; row < 8; ++row) {
        out += row ? ",[" : "[";
        for (int column = 0; column < 8; ++column) {
            if (column) out += ',';
            out += std::to_string(GameScene::stones[static_cast<size_t>(row * 8 + column)]);
        }
        out += "]";
    }
    return out + "]";
}

std::string targets(const GameScene& scene) {
    std::string out = "[";
    // A flag decides the comma, not the index, because null counters are skipped and the first one
    // written may not be the first in the list.
    bool first = true;
    if (scene.panels) {
        for (const auto& counter : scene.panels->hudTargets) {
            if (!counter) continue;
            if (!first) out += ',';
            first = false;
            out += "{\"kind\":" + std::to_string(counter->targetKind) +
                   ",\"remaining\":" + std::to_string(counter->remaining) + "}";
        }
    }
    return out + "]";
}

}  // namespace

engine::Node* StateDump::runningScreen() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return scene->getChildren().front().get();
}

std::string StateDump::screenName(const engine::Node* layer) {
    // A dynamic_cast of a null pointer gives null, so a null layer falls through to the empty
    // name.
    if (dynamic_cast<const Loading*>(layer)) return "Loading";
    if (dynamic_cast<const MainPage*>(layer)) return "MainPage";
    if (dynamic_cast<const IslandPageView*>(layer)) return "IslandPageView";
    if (dynamic_cast<const LevelPageView*>(layer)) return "LevelPageView";
    if (dynamic_cast<const Controller*>(layer)) return "Controller";
    return "";
}

std::string StateDump::build(int64_t frame) {
    engine::Node* screen = runningScreen();
    std::string out = "{\"frame\":" + std::to_string(frame) + ",\"screen\":\"" + screenName(screen) + "\"";
    const auto* host = dynamic_cast<const Controller*>(screen);
    if (host && host->scene) {
        const GameScene& scene = *host->scene;
        out += ",\"level\":" + std::to_string(GameScene::currentLevelNumber);
        out += ",\"score\":" + std::to_string(scene.score);
        out += ",\"moves\":" + std::to_string(LevelReadFromJson::moves);
        out += ",\"board\":" + boardRows();
        out += ",\"stones\":" + stoneRows();
        out += ",\"targets\":" + targets(scene);
        // If both flags were set, the win would be reported, since it is tested first.
        out += std::string(",\"result\":") + (scene.winDecided    ? "\"won\""
                                              : scene.failDecided ? "\"failed\""
                                                                  : "null");
    }
    // Scripts and tests read the batching of the last frame; nothing is drawn before the first.
    engine::Director& director = engine::Director::getInstance();
    if (director.getTotalFrames() > 0) out += ",\"drawCalls\":" + std::to_string(director.lastDrawCalls());
    // The last two braces close "progress" and then the whole object.
    out += ",\"progress\":{\"unlock\":" + std::to_string(IslandPageView::unlockLevelNumber) +
           ",\"stars\":" + intList(ZirirAziza::no_of_stars) + ",\"best\":" + intList(ZirirAziza::bestScores) +
           "}}";
    return out;
}

bool StateDump::write(const std::string& path, int64_t frame) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file << build(frame) << '\n';
    // Closing before the test flushes the buffer, so a failed flush is reported as well as a
    // failed open.
    file.close();
    if (!file) {
        std::fprintf(stderr, "bonbon: cannot write the state dump %s\n", path.c_str());
        return false;
    }
    return true;
}
