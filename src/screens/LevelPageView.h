#pragma once
// The level page of a world: 48 level buttons. Only its factory is declared so far; the
// screen itself follows.
#include <memory>

namespace engine {
class Scene;
}

class LevelPageView {
public:
    // A new scene holding the level page.
    static std::shared_ptr<engine::Scene> createScene();
};
