/*
 * Forwards a screen request to the installed maker, or logs an error and returns null.
 */
#include "play/Navigation.h"

#include "platform/engine/Log.h"

Navigation::Maker Navigation::screenMaker = nullptr;

std::shared_ptr<engine::Scene> Navigation::make(Screen screen) {
    if (screenMaker) return screenMaker(screen);
    ENGINE_LOG_ERROR("no screens to go to: the screens layer is not linked in");
    return nullptr;
}
