#pragma once
// The level page of a world: 48 level buttons on three swipeable pages of 16, locked or
// showing the level's stars and number. Numbers start after IslandPageView::levelNumberOpenValue.
#include <memory>
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Scene.h"

class LevelPageView : public engine::Layer {
public:
    static constexpr int kLevelsPerPage = 16;
    static constexpr int kPages = 3;
    // Levels above this never start: the last level of the last world.
    static constexpr int kLastPlayableLevel = 192;
    // Names of the paged view, of level L's button ("level" L) and of the refusal message.
    static constexpr const char* kPageViewName = "levelPages";
    static constexpr const char* kMessageName = "levelMessage";

    // A new scene holding a new level page.
    static std::shared_ptr<engine::Scene> createScene();

    void setup();
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void onLevelPressed(int level);

    // The page the view opens at with `unlocked` levels of this world open (0..48).
    static int firstPageFor(int unlocked);
    // Picture of level L's button: "lockbtn.png" or "levelpage_<stars>.png".
    static std::string buttonPicture(int level);

private:
    void showMessage(const std::string& text);
};
