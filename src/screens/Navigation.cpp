// The maker of the screens that level play leads to, installed before main runs (the layer
// library is linked whole, so this file is always part of a program that has screens).
#include "play/Navigation.h"

#include "screens/IslandPageView.h"
#include "screens/LevelPageView.h"
#include "screens/MainPage.h"

namespace {

std::shared_ptr<engine::Scene> makeScreen(Screen screen) {
    switch (screen) {
        case Screen::Title:
            return MainPage::createScene();
        case Screen::WorldMap:
            return IslandPageView::createScene();
        case Screen::LevelPage:
            return LevelPageView::createScene();
    }
    return nullptr;
}

[[maybe_unused]] const bool installed = (Navigation::screenMaker = makeScreen, true);

}  // namespace
