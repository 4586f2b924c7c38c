#pragma once
// The application object: receives the engine's lifecycle, sets up display and search
// paths and starts the loading screen (or, for tools and tests, one level directly).
#include <string>

#include "platform/engine/Application.h"

class GameApplication : public engine::ApplicationDelegate {
public:
    // `directLevel` > 0 skips loading, title and map and opens that level, read from
    // `levelFile` when one is given.
    explicit GameApplication(int directLevel = 0, std::string levelFile = {});
    ~GameApplication() override;

    void initGLContextAttrs(engine::GLContextAttrs& attrs) override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    int directLevel_;
    std::string levelFile_;
};
