/*
 * Makes each settings flush call the page's bonbonPersist, and do nothing when the page defines
 * none.
 */
#include "platform/web/WebStorage.h"

#include <emscripten.h>

#include "platform/engine/UserSettings.h"

namespace web {

void persistSettingsOnFlush() {
    engine::UserSettings::getInstance().setFlushListener([] {
        EM_ASM({
            if (Module.bonbonPersist) Module.bonbonPersist();
        });
    });
}

}  // namespace web
