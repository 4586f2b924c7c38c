/*
 * Draws short effects over the board on one layer: score numbers, cascade callouts, lit stars, a
 * warning about moves and a raised copy of the held piece. The one-shot effects add a sprite or
 * label and give it a sequence that ends in its own removal, so nothing has to be tracked
 * afterwards. followHeldPiece works differently: it keeps pointers to its two sprites between
 * calls and must be called repeatedly to follow the piece. It finds that piece through GameScene's
 * selection and the glow that MySprite sets.
 */
#include "play/PlayFeel.h"

#include <cmath>

#include "board/Candy.h"
#include "board/LevelReadFromJson.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Director.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrame.h"
#include "play/GameScene.h"
#include "play/MySprite.h"

namespace {

constexpr char kFont[] = "res/assests/fnt_score.fnt";
constexpr int kZGlow = 1, kZLift = 2, kZPopup = 10, kZCallout = 20, kZStar = 30;
// The held piece stands this much larger, raised by a few units, over a soft halo.
constexpr float kLiftScale = 1.14f;
constexpr float kLiftRaise = 4.0f;
constexpr float kPopupScale = 0.55f;

using engine::FiniteActionPtr;

FiniteActionPtr ease(std::shared_ptr<engine::ActionInterval> inner, float rate, bool in) {
    if (in) return engine::EaseIn::create(std::move(inner), rate);
    return engine::EaseOut::create(std::move(inner), rate);
}

engine::Vec2 visibleCentre() {
    auto& director = engine::Director::getInstance();
    const engine::Size size = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    return {origin.x + size.width * 0.5f, origin.y + size.height * 0.5f};
}

}  // namespace

// The host owns the layer; layer_ is a plain pointer to it and is good only while the host keeps
// the layer.
PlayFeel::PlayFeel(engine::Node* host, int z) {
    auto layer = engine::Layer::create();
    layer_ = layer.get();
    host->addChild(layer, z);
}

PlayFeel::~PlayFeel() = default;

std::string PlayFeel::calloutFor(int step) {
    if (step < kFirstCalloutStep) return "";
    if (step == 3) return "Sweet chain!";
    if (step == 4) return "Sugar rush!";
    return "Bonbon bonanza!";
}

engine::Color3B PlayFeel::colourFor(int colour) {
    switch (colour) {
        case 1:
            return {110, 190, 255};  // blue
        case 2:
            return {120, 235, 110};  // green
        case 3:
            return {255, 170, 70};  // orange
        case 4:
            return {255, 230, 80};  // yellow
        case 5:
            return {255, 110, 120};  // red
        default:
            return engine::Color3B::white();
    }
}

// Growth takes 0.15 seconds, while the rise and the delayed fade (0.45 + 0.35) both end at 0.8,
// when the label removes itself. Points of 0 or less show nothing.
void PlayFeel::runScored(engine::Vec2 at, int colour, int points) {
    if (points <= 0 || !layer_) return;
    auto label = engine::Label::createWithBMFont(kFont, engine::format("%d", points));
    if (!label) return;
    label->setColor(colourFor(colour));
    label->setPosition(at);
    label->setScale(0.1f);
    layer_->addChild(label, kZPopup);
    auto grow = ease(engine::ScaleTo::create(0.15f, kPopupScale), 2.0f, false);
    auto rise = ease(engine::MoveBy::create(0.8f, engine::Vec2(0, 46)), 2.0f, false);
    auto fade = engine::Sequence::make(engine::DelayTime::create(0.45f), engine::FadeOut::create(0.35f));
    label->runAction(
        engine::Sequence::make(engine::Spawn::make(grow, rise, fade), engine::RemoveSelf::create()));
}

void PlayFeel::cascadeStep(int step) {
    const std::string words = calloutFor(step);
    if (words.empty() || !layer_) return;
    // A cascade can reach its next step before the last callout has faded, so the old one is
    // dropped to keep the words from overlapping.
    layer_->removeChildByName("callout");
    auto label = engine::Label::createWithBMFont(kFont, words);
    if (!label) return;
    const engine::Color3B colours[] = {{255, 235, 120}, {255, 170, 220}, {150, 235, 255}};
    // Step 3 takes colour 0, step 4 colour 1, and 5 or more colour 2. A step below 3 would give a
    // negative index; calloutFor keeps such steps out by returning no words, so kFirstCalloutStep
    // must not go under 3.
    label->setColor(colours[std::min(step, 5) - 3]);
    label->setPosition(visibleCentre() + engine::Vec2(0, 150));
    label->setScale(0.2f);
    label->setRotation(-6);
    layer_->addChild(label, kZCallout, "callout");
    const float size = step >= 5 ? 0.95f : 0.8f;
    // The label pops to its full size and settles at 92 percent of it, from 0.8 to 0.736 at the
    // earlier steps.
    auto pop = engine::Sequence::make(engine::EaseBackInOut::create(engine::ScaleTo::create(0.25f, size)),
                                      engine::ScaleTo::create(0.1f, size * 0.92f));
    auto tilt = engine::RotateTo::create(0.35f, 0);
    auto out =
        engine::Spawn::make(engine::FadeOut::create(0.3f), engine::MoveBy::create(0.3f, engine::Vec2(0, 30)));
    label->runAction(engine::Sequence::make(engine::Spawn::make(pop, tilt), engine::DelayTime::create(0.55f),
                                            out, engine::RemoveSelf::create()));
    sparkle(label->getPosition(), 6 + 2 * std::min(step - 3, 2), 120);
}

// The mark may sit under another parent, so its centre goes through world space to reach this
// layer's coordinates. A mark without a parent is skipped.
void PlayFeel::starLit(const engine::Sprite& mark, int) {
    if (!layer_ || !mark.getParent()) return;
    const engine::Size s = mark.getContentSize();
    const engine::Vec2 at =
        layer_->convertToNodeSpace(mark.convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
    // A copy of the lit mark pops over it; the mark itself has switched picture already.
    if (auto pop = engine::Sprite::createWithSpriteFrameName("comstar.png")) {
        pop->setPosition(at);
        pop->setScale(0.4f);
        layer_->addChild(pop, kZStar);
        pop->runAction(engine::Sequence::make(ease(engine::ScaleTo::create(0.14f, 1.8f), 2.0f, false),
                                              ease(engine::ScaleTo::create(0.18f, 1.0f), 2.0f, true),
                                              engine::RemoveSelf::create()));
    }
    if (auto ring = engine::Sprite::create("res/particle/star.png")) {
        ring->setPosition(at);
        ring->setScale(0.3f);
        ring->setBlendFunc(engine::BlendFunc::additive());
        layer_->addChild(ring, kZStar - 1);
        ring->runAction(engine::Sequence::make(
            engine::Spawn::make(engine::ScaleTo::create(0.35f, 2.2f), engine::FadeOut::create(0.35f)),
            engine::RemoveSelf::create()));
    }
    sparkle(at, 8, 34);
}

// The test is for equality, so the warning appears when the count lands on kWarningMoves and not
// at lower counts.
void PlayFeel::movesLeft(int moves) {
    if (moves != kWarningMoves || !layer_) return;
    auto label = engine::Label::createWithBMFont(kFont, engine::format("%d moves left!", moves));
    if (!label) return;
    label->setColor({255, 200, 90});
    label->setPosition(visibleCentre() + engine::Vec2(0, 60));
    label->setScale(0.2f);
    layer_->addChild(label, kZCallout);
    auto in = engine::EaseBackInOut::create(engine::ScaleTo::create(0.3f, 0.75f));
    auto beat =
        engine::Sequence::make(engine::ScaleTo::create(0.12f, 0.82f), engine::ScaleTo::create(0.12f, 0.75f));
    // The second beat is a clone because an action object keeps its own progress and cannot serve
    // as two steps of one sequence.
    label->runAction(engine::Sequence::make(in, beat, beat->clone(), engine::DelayTime::create(0.5f),
                                            engine::FadeOut::create(0.3f), engine::RemoveSelf::create()));
}

// Throws sparks outward from a point. It expects layer_ to be set, which its callers check first;
// a count of 0 does nothing.
void PlayFeel::sparkle(engine::Vec2 at, int count, float reach) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        auto spark = engine::Sprite::create("res/particle/spark.png");
        if (!spark) return;
        // Each spark gets its own slice of the circle and a random angle within it, so the burst
        // looks uneven but still spreads all round. With 8 sparks, the one with i = 2 flies
        // between 90 and 135 degrees.
        const float angle = 6.2831853f * (static_cast<float>(i) + unit(random_)) / static_cast<float>(count);
        // With a reach of 120 a spark travels between 66 and 120 units.
        const float distance = reach * (0.55f + 0.45f * unit(random_));
        const float seconds = 0.35f + 0.2f * unit(random_);
        spark->setPosition(at);
        spark->setScale(0.25f + 0.25f * unit(random_));
        spark->setBlendFunc(engine::BlendFunc::additive());
        layer_->addChild(spark, kZStar + 1);
        auto fly =
            ease(engine::MoveBy::create(seconds, engine::Vec2(std::cos(angle), std::sin(angle)) * distance),
                 2.5f, false);
        auto fade = engine::Sequence::make(engine::DelayTime::create(seconds * 0.5f),
                                           engine::FadeOut::create(seconds * 0.5f));
        spark->runAction(
            engine::Sequence::make(engine::Spawn::make(fly, fade, engine::RotateBy::create(seconds, 180)),
                                   engine::RemoveSelf::create()));
    }
}

// Compares the piece held now with the one from the last call and rebuilds the lifted copy and
// halo when they differ. Otherwise it just moves both to the piece's present place, so they follow
// only as often as this is called.
void PlayFeel::followHeldPiece() {
    // The held piece is the selected one while it glows (until its touch moves or ends).
    const engine::Sprite* held = nullptr;
    if (GameScene::touchedRow && GameScene::touchedColumn) {
        const int row = *GameScene::touchedRow, column = *GameScene::touchedColumn;
        if (row >= 0 && row < 8 && column >= 0 && column < 8) {
            const Candy* piece = GameScene::candy_List[static_cast<size_t>(row * 8 + column)].get();
            const auto* sprite = piece ? piece->sprite : nullptr;
            // Additive blending is the sign that MySprite::onTouchBegan leaves on a held piece; a
            // change of the glow there needs the same change here.
            if (sprite && sprite->getBlendFunc() == engine::BlendFunc::additive() && sprite->getSpriteFrame())
                held = sprite;
        }
    }
    if (held != liftedPiece_) {
        if (lift_) lift_->removeFromParent();
        if (glow_) glow_->removeFromParent();
        lift_ = glow_ = nullptr;
        // Recorded before the sprites are made, so if that fails it is not tried again until the
        // held piece changes. The old pointer is compared but not dereferenced, so its sprite may
        // be gone by then.
        liftedPiece_ = held;
        if (!held || !layer_) return;
        // The piece's own picture, drawn normally over its glowing self: it stays the candy
        // the player knows, lifted, with the glow as a halo around it.
        auto halo = engine::Sprite::createWithSpriteFrame(held->getSpriteFrame());
        auto copy = engine::Sprite::createWithSpriteFrame(held->getSpriteFrame());
        if (!halo || !copy) return;
        halo->setBlendFunc(engine::BlendFunc::additive());
        halo->setOpacity(150);
        // The halo ends up at about 1.39 times the piece's size (1.14 * 1.22), which leaves a rim
        // showing around the copy.
        halo->setScale(kLiftScale * 1.22f);
        copy->setScale(kLiftScale);
        glow_ = halo.get();
        lift_ = copy.get();
        layer_->addChild(halo, kZGlow);
        layer_->addChild(copy, kZLift);
    }
    // The pointers lift_ and glow_ are set and cleared together, so testing lift_ covers both.
    if (!held || !lift_ || !held->getParent()) return;
    const engine::Vec2 at =
        layer_->convertToNodeSpace(held->getParent()->convertToWorldSpace(held->getPosition()));
    lift_->setPosition(at + engine::Vec2(0, kLiftRaise));
    glow_->setPosition(at + engine::Vec2(0, kLiftRaise));
}
