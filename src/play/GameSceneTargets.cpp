// Target reports with their flying icons, the score bar's progress and stars, and the
// opening target panel that presents the level's targets before play starts.
#include <algorithm>
#include <memory>
#include <vector>

#include "board/Codes.h"
#include "board/LevelReadFromJson.h"
#include "board/Utility.h"
#include "board/ZirirAziza.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/ProgressBar.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "play/GameSound.h"
#include "play/PlayFeel.h"
#include "play/SpecialTargetSprite.h"
#include "play/StarScores.h"

namespace {

constexpr int kZFlyingIcon = 300;
constexpr int kZBackScreen = 100;
constexpr int kZPanelTarget = 20;
constexpr int kTargetKinds = target::kKinds;
constexpr int kSlots = 3;

engine::Size visibleSize() { return engine::Director::getInstance().getVisibleSize(); }
engine::Vec2 visibleOrigin() { return engine::Director::getInstance().getVisibleOrigin(); }

// This switches the shared event dispatcher itself, so it holds back listeners in general and not
// just the board's.
void setInputEnabled(bool on) { engine::Director::getInstance().getEventDispatcher().setEnabled(on); }

}  // namespace

// Handles one collected piece: the matching HUD counter drops at once, while the number on screen
// and the specialGenerate call wait until the icon lands. A kind that no HUD slot holds changes
// nothing.
void GameScene::setTargetCandylabel(int kind, int row, int column) {
    if (!panels || !panels->hudLayer) return;
    engine::Layer* hud = panels->hudLayer.get();
    for (auto& slotPtr : panels->hudTargets) {
        SpecialTargetSprite* slot = slotPtr.get();
        if (!slot || slot->targetKind != kind) continue;
        // The count drops before the flight starts, so pieces collected close together are each
        // counted. With 5 left and two icons in the air, remaining is already 3 and both landings
        // write 3. A negative count passes through unchanged and its icon still flies.
        if (slot->remaining > 0)
            --slot->remaining;
        else if (slot->remaining == 0)
            return;  // collected already: nothing more to count or fly

        const engine::Vec2 cell = Utility::get_X_and_Y(row, column);
        const engine::Vec2 goal = slot->icon         ? slot->icon->getPosition()
                                  : slot->countLabel ? slot->countLabel->getPosition()
                                                     : cell;
        auto icon = engine::Sprite::createWithSpriteFrameName(engine::format("simple%d.png", kind));
        if (!icon) {
            // No picture to fly: the counter still follows at once.
            if (slot->countLabel) slot->countLabel->setString(engine::format("%d", slot->remaining));
            specialGenerate(kind);
            continue;
        }
        icon->setPosition(cell);
        hud->addChild(icon, kZFlyingIcon);

        // Columns 0 to 3 swing right and the rest swing left, which turns the first bend towards
        // the middle of the board. Both dip 100 units below the cell first.
        const engine::Vec2 bend =
            column <= 3 ? cell + engine::Vec2(100, -100) : cell + engine::Vec2(-100, -100);
        std::vector<engine::Vec2> path = {cell, bend, goal + engine::Vec2(-40, 40), goal};
        // All three parts last 1.2 seconds, the scaling as 0.6 up and 0.6 down. Keep them equal
        // when changing the speed, or one part goes on after the others have stopped.
        auto flight = engine::Spawn::make(
            engine::CardinalSplineTo::create(1.2f, path, 0),
            engine::Sequence::make(engine::ScaleTo::create(0.6f, 1.5f), engine::ScaleTo::create(0.6f, 0.7f)),
            engine::RotateBy::create(1.2f, 360));
        // The flight holds the label weakly, because the label may be gone before the icon lands.
        // In that case slot is not read either, while the sound and specialGenerate still happen.
        std::weak_ptr<engine::Label> label = slot->countLabel;
        auto arrive = engine::CallFunc::create([this, slot, label, kind] {
            if (auto l = label.lock()) {
                l->setString(engine::format("%d", slot->remaining));
                l->runAction(engine::Sequence::make(
                    engine::ScaleTo::create(0.07f, GamePlayPanels::kCountScale * 2 / 3),
                    engine::ScaleTo::create(0.06f, GamePlayPanels::kCountScale)));
            }
            playGameEffect("sound/objectcollect.ogg");
            specialGenerate(kind);
        });
        // The icon removes itself last: removal stops the rest of its own sequence.
        auto sequence = engine::Sequence::make(flight, arrive, engine::RemoveSelf::create());
        sequence->setTag(kFlyingTargetTag);
        icon->runAction(sequence);
    }
}

void GameScene::updateScoreProgress() {
    const int goal = LevelReadFromJson::target;
    int percent = 0;
    if (score > goal)
        percent = 100;
    else if (goal != 0)
        percent = static_cast<int>(static_cast<long long>(score) * 100 / goal);
    scorePercent = static_cast<float>(percent);
    if (scoreBar) scoreBar->setPercentage(scorePercent);

    // One mark per call, the highest first.
    for (int i = 2; i >= 0; --i) {
        // A jump past all three thresholds takes three calls: the first lights mark 2 and stores 3
        // stars, the next two light marks 1 and 0. The stored number stays 3, since the maximum
        // below ignores smaller values.
        if (percent < stars::kPercents[static_cast<size_t>(i)] || starReached[static_cast<size_t>(i)])
            continue;
        starReached[static_cast<size_t>(i)] = true;
        // Levels count from 1 and the star list from 0. A level outside the list still lights its
        // marks but stores nothing.
        if (currentLevelNumber >= 1 &&
            currentLevelNumber <= static_cast<int>(ZirirAziza::no_of_stars.size())) {
            int& stars = ZirirAziza::no_of_stars[static_cast<size_t>(currentLevelNumber - 1)];
            stars = std::max(stars, i + 1);
        }
        if (engine::Sprite* mark = starMarks[static_cast<size_t>(i)]) {
            mark->setSpriteFrame("comstar.png");
            if (feel) feel->starLit(*mark, i);
        }
        playGameEffect("sound/star_1.mp3");
        break;
    }
}

// The panel stands for 2 seconds, then an eased slide of 1.3 seconds (a 0.5 pause and a 0.8 move)
// takes it off to the right. Input goes off and on within one sequence run by this layer, so the
// layer must stay in place until that sequence ends.
void GameScene::targetPanelLayer(engine::Node* layer) {
    if (!layer) return;
    playGameEffect("sound/banner.ogg");
    moved = true;
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    engine::Layer* hud = panels ? panels->hudLayer.get() : nullptr;
    if (auto shade = engine::Sprite::create("black.png"); shade && hud) {
        shade->setName("backScreen");
        shade->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
        shade->setScale(2.1f);
        hud->addChild(shade, kZBackScreen);
    }
    targetdraw(LevelReadFromJson::target_Values.data(), layer);
    layer->setPosition(0, 0);

    auto slideOut = engine::Sequence::make(engine::DelayTime::create(0.5f),
                                           engine::MoveTo::create(0.8f, engine::Vec2(size.width * 2.5f, 0)),
                                           engine::CallFunc::create([hud] {
                                               if (hud) hud->removeChildByName("backScreen");
                                           }));
    layer->runAction(engine::Sequence::make(
        engine::CallFunc::create([] { setInputEnabled(false); }), engine::DelayTime::create(2.0f),
        engine::EaseBackInOut::create(slideOut), engine::CallFunc::create([] {
            // The selection and flags are reset before input comes back, so the first touch finds
            // no piece selected.
            touchedRow = nullptr;
            touchedColumn = nullptr;
            moved = false;
            hintCheck = true;
        }),
        engine::CallFunc::create([] { setInputEnabled(true); }), engine::CallFunc::create([this, layer] {
            // Cleared before the layer removes itself, and only while it still names this layer,
            // so the pointer to a newer panel is left alone.
            if (targetLayer == layer) targetLayer = nullptr;
        }),
        engine::RemoveSelf::create()));
}

// The array must hold kTargetKinds entries, where 0 means the kind is not wanted. A first pass
// counts the wanted kinds to space the counters, a second builds them from left to right.
void GameScene::targetdraw(int* values, engine::Node* layer) {
    if (!layer || !values) return;
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    engine::Vec2 centre = origin + engine::Vec2(size.width / 2, size.height / 2);
    engine::Size panelSize;
    if (auto panel = engine::Sprite::create("res/targetpanel.png")) {
        panel->setPosition(centre);
        panel->setScale(1);
        panelSize = panel->getContentSize();
        layer->addChild(panel);
    }

    int nonZero = 0;
    for (int i = 0; i < kTargetKinds; ++i)
        if (values[i] != 0) ++nonZero;
    // Counters are set between equal gaps, one more gap than counters: on a panel 400 wide, three
    // stand at 100, 200 and 300 from its left edge, and one alone stands at 200.
    const float step = panelSize.width / static_cast<float>(1 + std::min(nonZero, kSlots));
    const float left = centre.x - panelSize.width * 0.5f;
    // The centre holds the origin already; counting it twice put the counters below the
    // panel on any window taller than 3:5.
    const float bottom = centre.y - panelSize.height * 0.5f;

    int n = 0;
    for (int i = 0; i < kTargetKinds && n < kSlots; ++i) {
        if (values[i] == 0) continue;
        ++n;
        auto counter = std::make_unique<SpecialTargetSprite>(i + 1, values[i], i);
        const float x = left + static_cast<float>(n) * step;
        if (counter->icon) {
            // The icon above its count, so the large digits never cover the picture.
            counter->icon->setPosition(x, bottom + panelSize.height * 0.52f);
            counter->icon->setScale(1.2f);
            layer->addChild(counter->icon, kZPanelTarget);
        }
        if (counter->countLabel) {
            counter->countLabel->setPosition(x, bottom + panelSize.height * 0.25f);
            counter->countLabel->setScale(0.7f);
            layer->addChild(counter->countLabel, kZPanelTarget);
        }
        // The slot follows drawing order, not kind, so the index runs from 0 to 2. Without panels
        // the counter object ends with this pass, though its icon and label are already on the
        // layer.
        if (panels) panels->panelTargets[static_cast<size_t>(n - 1)] = std::move(counter);
    }
    if (nonZero == 0) {
        if (auto goal = engine::Label::createWithBMFont("res/assests/fnt_score.fnt",
                                                        engine::format("%d", LevelReadFromJson::target))) {
            goal->setPosition(size.width * 0.5f + origin.x, size.height * 0.47f + origin.y);
            goal->setScale(1);
            layer->addChild(goal);
        }
    }
}
