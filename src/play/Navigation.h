#pragma once
// Where level play leads when it is left. The screens around level play belong to the
// screens layer, which installs the one maker of them (screens/Navigation.cpp); level play
// names only the destination.
#include <memory>

namespace engine {
class Scene;
}

enum class Screen { Title, WorldMap, LevelPage };

class Navigation {
public:
    Navigation() = delete;

    using Maker = std::shared_ptr<engine::Scene> (*)(Screen);
    // Installed by the screens layer before main runs; null in a program without it.
    static Maker screenMaker;
    // A new scene holding `screen`; null when there is no maker or the screen fails to build.
    static std::shared_ptr<engine::Scene> make(Screen screen);
};
