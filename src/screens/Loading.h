#pragma once
// The loading screen: preloads the picture atlases and frame animations once, fills its bar
// one percent a frame and hands over to the title screen when both are done.
#include <memory>

#include "platform/engine/Scene.h"

namespace engine {
class LoadingBar;
}

class Loading : public engine::Layer {
public:
    // A new scene holding a new loading screen.
    static std::shared_ptr<engine::Scene> createScene();

    void setup();
    void update(float dt) override;

    // Loads the five atlases and two animation files; false when one is missing or broken.
    static bool preloadAssets();
    // Starts decoding this screen's pictures and the atlases' textures on worker threads, so
    // that building the screen and the preload step only upload them. For runs that draw;
    // called before the display is made, whose set-up it overlaps.
    static void prefetchPictures();

    int counter() const { return counter_; }
    bool isLoaded() const { return loaded_; }

private:
    engine::LoadingBar* bar_ = nullptr;  // non-owning; a child of this layer
    int counter_ = 0;                    // the bar's percentage, 0..100
    bool loaded_ = false;
    bool handedOver_ = false;
};
