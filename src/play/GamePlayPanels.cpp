// The HUD: upper panel, score and moves labels, and the live target counters.
#include "play/GamePlayPanels.h"

#include <algorithm>
#include <cmath>

#include "board/Codes.h"
#include "board/LevelReadFromJson.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "play/SpecialTargetSprite.h"

namespace {

// Builds the level's HUD on a single layer and keeps its numbers current. The constructor lays out
// the upper panel and stores panelY, from which the score and the target counters are later
// placed. Those labels and counters come from separate calls; until then the update methods find
// null pointers and draw nothing. Goals and remaining moves are read from LevelReadFromJson's
// statics, so the level must be loaded before the HUD is built. The move count is also lowered
// here, not just displayed.
constexpr const char* kScoreFont = "res/assests/fnt_score.fnt";
constexpr int kTargetKinds = target::kKinds;
constexpr int kSlots = 3;

engine::Size visibleSize() { return engine::Director::getInstance().getVisibleSize(); }
engine::Vec2 visibleOrigin() { return engine::Director::getInstance().getVisibleOrigin(); }

// After a bomb has gone off the count is -1; the player should see 0 moves, not -1.
std::string movesText(int moves) { return engine::format("%d", std::max(moves, 0)); }

}  // namespace

GamePlayPanels::GamePlayPanels() : hudLayer(engine::Layer::create()) { addPanelsOnLayer(hudLayer.get()); }

GamePlayPanels::~GamePlayPanels() {
    // Timed HUD actions (flying target icons, banners) call back into the level; they go
    // with it.
    if (hudLayer) hudLayer->removeFromParent(true);
}

void GamePlayPanels::addPanelsOnLayer(engine::Node* layer) {
    if (!layer) return;
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    engine::Size panel;
    if (auto upper = engine::Sprite::createWithSpriteFrameName("newtarget.png")) {
        panel = upper->getContentSize();
        upper->setName("upperpanel");
        upper->setPosition(size.width * 0.5f + origin.x, origin.y + size.height - panel.height * 0.5f);
        upper->setScale(1);
        layer->addChild(upper, 1);
    }
    // Lies 60% of the panel's height below the visible top, just under the panel's middle: with
    // the top at 1000 and a panel 200 high, the panel is centred at 900 and panelY is 880.
    panelY = origin.y + size.height - panel.height * 0.6f;

    const auto& counts = LevelReadFromJson::target_Values;
    if (std::all_of(counts.begin(), counts.end(), [](int c) { return c == 0; })) {
        // A score-only level shows its goal where the counters would be.
        if (auto goal = engine::Label::createWithBMFont(kScoreFont,
                                                        engine::format("%d", LevelReadFromJson::target))) {
            goal->setPosition(panel.width * 0.17f + 300, origin.y + size.height - panel.height + 40);
            goal->setScale(0.5f);
            layer->addChild(goal, 2);
        }
    }
}

void GamePlayPanels::setMoveAndScore(int score) {
    if (!hudLayer) return;
    // Called once per level; a second call replaces the labels instead of stacking them.
    if (scoreLabel) scoreLabel->removeFromParent();
    if (movesLabel) movesLabel->removeFromParent();
    // The layer owns the labels, so these plain pointers must not outlive the removal; if a new
    // label cannot be made, null tells the update methods to skip it.
    scoreLabel = nullptr;
    movesLabel = nullptr;
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    if (auto label = engine::Label::createWithBMFont(kScoreFont, engine::format("%d", score))) {
        label->setPosition(size.width * 0.19f, panelY * 1.01f);
        label->setScale(0.6f);
        scoreLabel = label.get();
        hudLayer->addChild(label, 3);
    }
    if (auto label = engine::Label::createWithBMFont(kScoreFont, movesText(LevelReadFromJson::moves))) {
        label->setPosition(240, size.height * 0.97f + origin.y);
        label->setScale(0.7f);
        movesLabel = label.get();
        hudLayer->addChild(label, 3);
    }
}

// Old counters go first, so a null argument just empties the slots. Otherwise the array must hold
// kTargetKinds counts, indexed by kind.
void GamePlayPanels::targetdrawongl(int* values) {
    for (auto& slot : hudTargets) {
        if (!slot) continue;
        if (slot->icon) slot->icon->removeFromParent();
        if (slot->countLabel) slot->countLabel->removeFromParent();
        slot.reset();
    }
    if (!values || !hudLayer) return;

    int nonZero = 0;
    for (int i = 0; i < kTargetKinds; ++i)
        if (values[i] != 0) ++nonZero;
    // Only three slots: a file asking for more shows its first three kinds.
    const int m = 1 + std::min(nonZero, kSlots);
    // Integer division: one kind gives a step of 150 / 2 = 75, two give 50, three give 37. Counter
    // n then stands n steps to the right of the fixed offset.
    const int step = 150 / m;
    const float a = std::fabs(visibleSize().width * 0.14f - 75);

    int n = 0;
    for (int i = 0; i < kTargetKinds && n < kSlots; ++i) {
        if (values[i] == 0) continue;
        ++n;
        auto counter = std::make_unique<SpecialTargetSprite>(i + 1, values[i], i);
        const float x = static_cast<float>(step * n) + a + 300;
        if (counter->icon) {
            counter->icon->setPosition(x, panelY + kIconRaise);
            counter->icon->setScale(kIconScale);
            hudLayer->addChild(counter->icon, 2);
        }
        if (counter->countLabel) {
            counter->countLabel->setPosition(x, panelY - kCountDrop);
            counter->countLabel->setScale(kCountScale);
            hudLayer->addChild(counter->countLabel, 3);
        }
        // Slots fill without gaps, so the index is a position and not a kind: non-zero counts at 1
        // and 4 land in slots 0 and 1.
        hudTargets[static_cast<size_t>(n - 1)] = std::move(counter);
    }
}

void GamePlayPanels::updateScore(int score) {
    if (scoreLabel) scoreLabel->setString(engine::format("%d", score));
}

// Spends a move even when there is no label, and lets the stored count fall below zero. The pulse
// ends at scale 0.8, so from the first move on the label stays larger than the 0.7 it was created
// with.
void GamePlayPanels::updateMove() {
    LevelReadFromJson::moves -= 1;
    if (!movesLabel) return;
    movesLabel->setString(movesText(LevelReadFromJson::moves));
    movesLabel->runAction(
        engine::Sequence::make(engine::ScaleTo::create(0.07f, 0.3f), engine::ScaleTo::create(0.06f, 0.8f)));
}
