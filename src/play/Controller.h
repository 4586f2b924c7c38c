#pragma once
// The level host screen: a layer alone in its own scene. It reads the level file when it
// is created, builds the level's GameScene when its entry transition has finished, turns
// swipes into swap requests and leads back to the level page on the back key.
#include <memory>
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Scene.h"

class GameScene;

class Controller : public engine::Layer {
public:
    // A new scene holding a new host screen for level `levelNo`.
    static std::shared_ptr<engine::Scene> createScene();
    // Reads and checks the file of `level` without changing any level or board static;
    // false with a short message for the player when the level cannot be played.
    static bool canOpenLevel(int level, std::string* message);

    Controller();
    ~Controller() override;

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void beginGame();

    bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    void onTouchesEnded(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

    // False when the level file was refused; the screen then only shows a message and
    // returns to the level page.
    bool isLevelReadable() const { return levelReadable_; }

    // The level being opened; set by the level page before the screen is created.
    static int levelNo;
    // A level file to read instead of level `levelNo`'s own, for trying a level by hand;
    // the next screen created takes it and clears it.
    static std::string levelFile;

    std::unique_ptr<GameScene> scene;
    engine::Vec2 touchStart;
    engine::Vec2 touchNow;

private:
    void registerInput();
    void showRefusal(const std::string& message);
    // False when a coloured piece of the visible board got no picture: a board without
    // pieces cannot be played.
    static bool piecesHavePictures();
    static void goToLevelPage();

    bool levelReadable_ = true;
};
