/*
 * Puts one outlined text label on a panel, giving the reason the last flush of the settings
 * failed.
 */
#include "play/SaveNote.h"

#include "platform/engine/Label.h"
#include "platform/engine/Node.h"
#include "platform/engine/UserSettings.h"
#include "play/ScreenLayout.h"

namespace {

constexpr float kFontSize = 18;
constexpr int kZOrder = 20;

}  // namespace

void SaveNote::show(engine::Node* panel, float fx, float fy) {
    // The label's own name marks that a note is already there.
    if (!panel || panel->getChildByName(kName)) return;
    // Holds the latest flush's error, so call this before anything flushes again.
    const std::string why = engine::UserSettings::getInstance().lastFlushError();
    auto label = engine::Label::createWithTTF("Progress could not be saved: " + why, "fonts/Marker Felt.ttf",
                                              kFontSize);
    if (!label) return;
    // Readable over the board and the panel alike.
    label->enableOutline(engine::Color4B{60, 20, 40, 255}, 2);
    label->setPosition(screens::visiblePoint(fx, fy));
    label->setName(kName);
    panel->addChild(label, kZOrder);
}
