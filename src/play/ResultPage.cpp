/*
 * Shows the outcome of a level as a panel over the HUD layer and records a win in the progress
 * statics and the stored settings. Either outcome pauses the music and builds the panel off
 * screen. A win is stored before the contents are added, because the best score shown is read from
 * the updated statics. Timed actions then bring in the backdrop and the panel and switch event
 * delivery on at the end. A button press starts the exit, which slides the panel away before it
 * replaces the scene.
 */
#include "play/ResultPage.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "board/LevelReadFromJson.h"
#include "board/ProgressRecord.h"
#include "board/ZirirAziza.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/Easing.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/UserSettings.h"
#include "platform/host/HostBridge.h"
#include "play/GameSound.h"
#include "play/Navigation.h"
#include "play/SaveNote.h"
#include "play/ScreenLayout.h"
#include "play/SoundSettings.h"

// Stays 0 until a level is set; 0 has no progress entry, so starsOf and bestScoreOf return null
// for it.
int ResultPage::currentLevelNo = 0;

namespace {

// Upper bound of the level checks in starsOf and bestScoreOf, which keep indexes inside the
// progress arrays.
constexpr int kProgressEntries = ZirirAziza::kProgressLevels;
// The jingles' own wait, then their notes (about 2.5 s; their echo may run under the loop).
constexpr float kPanelMusicDelay = 1.0f + 2.5f;

engine::Size visibleSize() { return engine::Director::getInstance().getVisibleSize(); }

// Both panels switch delivery on 0.5 s after their entrance, or at once when there is no HUD
// layer, so that input held off until then does not stay off.
void setEventDelivery(bool on) { engine::Director::getInstance().getEventDispatcher().setEnabled(on); }

// The panel scales about the centre of the visible area, so that is its anchor; the
// positions the panel moves to are those of its lower-left corner, as if unscaled.
engine::Vec2 panelPivot() { return screens::visiblePoint(0.5f, 0.5f); }
engine::Vec2 panelPlace(engine::Vec2 corner) { return corner + panelPivot(); }

// Builds the empty panel below the visible area. Its size is twice the pivot, so the 0.5 anchor
// falls on the visible centre, and children placed with visiblePoint appear at those screen points
// once the panel's corner reaches (0, 0).
std::shared_ptr<engine::Layer> createPanelLayer(engine::Node* hudLayer) {
    auto panel = engine::Layer::create();
    const engine::Vec2 pivot = panelPivot();
    panel->setContentSize(engine::Size(2 * pivot.x, 2 * pivot.y));
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const float bottom = engine::Director::getInstance().getVisibleOrigin().y;
    // With a visible area 800 high and its origin at 0, the corner starts at -960, which leaves
    // the panel's top edge 160 below the visible bottom.
    panel->setPosition(panelPlace(engine::Vec2(0, -(1.2f * visibleSize().height + bottom))));
    panel->setName(ResultPage::kPanelName);
    hudLayer->addChild(panel, 41);
    return panel;
}

void addBackdrop(engine::Node* hudLayer, int z) {
    if (auto backdrop = engine::Sprite::create("black.png")) {
        backdrop->setPosition(screens::visiblePoint(0.5f, 0.5f));
        hudLayer->addChild(backdrop, z, "backScreen");
    }
}

// Slides the panel up from below and settles it at 0.9 of its size.
std::shared_ptr<engine::ActionInterval> entrance() {
    // The move lasts 0.8 s and the stretch beside it 0.4 s, so the spawn takes 0.8 s and the whole
    // entrance 1.2 s. The easing wraps the sequence as a whole, so its overshoot applies to the
    // combined timeline and not to each step.
    return engine::EaseBackInOut::create(engine::Sequence::make(
        engine::Spawn::make(engine::MoveTo::create(0.8f, panelPlace(engine::Vec2(0, 0))),
                            engine::ScaleTo::create(0.4f, 0.2f, 1.5f)),
        engine::ScaleTo::create(0.4f, 0.9f)));
}

// Adds a picture at a fraction of the visible area; a missing file just leaves the panel without
// it.
void addImage(engine::Node* panel, const char* file, float fx, float fy, int z, const char* name = nullptr) {
    auto picture = engine::Sprite::create(file);
    if (!picture) return;
    picture->setPosition(screens::visiblePoint(fx, fy));
    if (name) picture->setName(name);
    panel->addChild(picture, z);
}

// The score counts up from 0 while the panel comes in (it shows its final value before).
constexpr float kCountStart = 1.0f;
// Counting runs from 1.0 s to 2.1 s after the label is set up, which overlaps the panel's entrance
// from 1.0 s to 2.2 s.
constexpr float kCountSeconds = 1.1f;

// Rewrites the label's text from a repeating timer that ends itself at the final value. A score of
// 0 or less starts no timer and keeps the text the label was made with.
void countUp(engine::Label& label, int score) {
    if (score <= 0) return;
    // Shared, so that the running time outlives this call; it starts negative, and the wait is
    // over once it reaches 0.
    auto elapsed = std::make_shared<float>(-kCountStart);
    engine::Label* target = &label;
    label.schedule(
        [target, score, elapsed](float dt) {
            *elapsed += dt;
            if (*elapsed < 0) return;
            const float t = std::min(*elapsed / kCountSeconds, 1.0f);
            // Fast at first, slowing into the final value.
            const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
            // Halfway through, t = 0.5 gives 1 - 0.125 = 0.875, so a score of 1000 shows 875. The
            // last step prints the integer itself, since a float cannot hold every large score
            // exactly.
            target->setString(engine::format(
                "%d", t >= 1.0f ? score : static_cast<int>(eased * static_cast<float>(score))));
            if (t >= 1.0f) target->unschedule("countup");
        },
        0, engine::Node::kRepeatForever, 0, "countup");
}

// The level's best score (this win included) under the score; none before a first win.
void addBest(engine::Node* panel, float fy) {
    // After a win this relies on storeWin having run first; after a loss it shows the best of
    // earlier wins.
    const int* best = ResultPage::bestScoreOf(ResultPage::currentLevelNo);
    if (!best || *best <= 0) return;
    auto label =
        engine::Label::createWithBMFont("res/assests/fnt_score.fnt", engine::format("Best %d", *best));
    if (!label) return;
    label->setScale(0.45f);
    label->setColor(engine::Color3B{255, 225, 120});
    label->setPosition(screens::visiblePoint(0.5f, fy));
    label->setName(ResultPage::kBestName);
    panel->addChild(label, 4);
}

// Frame, ribbon, title and score, common to both panels.
void addContents(engine::Node* panel, int score, bool won) {
    // Stars are children of this frame and drawStar finds it by name, so the contents must be
    // added before drawStar is called. Without the picture no stars show either.
    if (auto frame = engine::Sprite::create("res/targetpanel.png")) {
        frame->setPosition(screens::visiblePoint(0.5f, 0.65f));
        frame->setScale(1.5f);
        frame->setOpacity(0);
        // The frame itself is invisible; the stars it carries are not.
        frame->setCascadeOpacityEnabled(false);
        frame->setName("targetwinpanel");
        panel->addChild(frame, 3);
    }
    addImage(panel, "res/ribbon.png", 0.5f, 0.8f, 4);
    if (won)
        addImage(panel, "res/levelcompletetxt.png", 0.5f, 0.82f, 4);
    else
        addImage(panel, "res/levefailedtxt.png", 0.5f, 0.82f, 4, "levelfail");
    if (auto label =
            engine::Label::createWithBMFont("res/assests/fnt_score.fnt", engine::format("%d", score))) {
        label->setScale(0.85f);
        label->setPosition(screens::visiblePoint(0.5f, won ? 0.59f : 0.64f));
        label->setName(ResultPage::kScoreName);
        countUp(*label, score);
        panel->addChild(label, 4);
    }
    addBest(panel, won ? 0.547f : 0.597f);
}

using Destination = Screen;

// Resets the static drawing gap before the next scene is built, then switches to it. When no scene
// could be made, the current one stays.
void goTo(Destination destination) {
    LevelReadFromJson::drawing_Gap = 0;
    std::shared_ptr<engine::Scene> next = Navigation::make(destination);
    if (next) engine::Director::getInstance().replaceScene(next);
}

// Looks only at direct children, which is enough because addButton puts its buttons straight on
// the panel.
void disableButtons(engine::Node* panel) {
    for (const auto& child : panel->getChildren())
        if (auto* button = dynamic_cast<engine::Button*>(child.get())) button->setEnabled(false);
}

// Claims every touch that reaches the HUD layer, so the board below takes none.
void takeAllTouches(engine::Node* hudLayer) {
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                                hudLayer);
}

// Runs the way out after a button press: input is cut off first, then the panel shrinks and drops,
// and the scene changes only when that has finished.
void exitPanel(engine::Node* panel, engine::Node* hudLayer, Destination destination, bool won) {
    // A second press while the panel leaves would run the exit twice.
    disableButtons(panel);
    // Buttons can work from about 2.7 s, but the panel loop starts at 3.5 s; an early press would
    // otherwise let it start during the exit.
    panel->unschedule("panelmusic");
    const float height = visibleSize().height;
    panel->runAction(engine::Sequence::make(
        engine::EaseBackInOut::create(engine::Sequence::make(
            engine::DelayTime::create(0.5f),
            engine::Spawn::make(engine::MoveTo::create(0.8f, panelPlace(engine::Vec2(0, -1.5f * height))),
                                engine::ScaleTo::create(0.4f, 0.1f, 1.8f)),
            engine::ScaleTo::create(0.4f, 0.0f))),
        engine::CallFunc::create([panel, destination] {
            // Reached after 0.5 + 0.8 + 0.4 = 1.7 s. The advertisement is asked for only when the
            // draw gives 1, and the panel is removed last because the steps before belong to its
            // own action.
            goTo(destination);
            if (engine::Random::shared().range(0, 1) == 1) ResultPage::callInterstitialAdd();
            panel->removeFromParent();
        })));
    // The 1.8 s delay lets the panel, a child of this layer, finish its 1.7 s exit before the
    // layer goes.
    if (won)
        hudLayer->runAction(
            engine::Sequence::make(engine::DelayTime::create(1.8f), engine::RemoveSelf::create()));
    takeAllTouches(hudLayer);
    if (SoundSettings::musicOn()) engine::Audio::getInstance().resumeBackgroundMusic();
}

void addButton(engine::Node* panel, engine::Node* hudLayer, const char* frame, const char* name, float fx,
               float fy, bool swallow, Destination destination, bool won) {
    auto button = engine::Button::create(frame, "", engine::TextureSource::AtlasFrame);
    if (!button) return;
    button->setPosition(screens::visiblePoint(fx, fy));
    button->setSwallowTouches(swallow);
    button->setName(name);
    // The handler keeps plain pointers to the panel and the HUD layer and owns neither.
    button->addClickEventListener([panel, hudLayer, destination, won](engine::Button*) {
        playGameEffect("sound/click.ogg");
        exitPanel(panel, hudLayer, destination, won);
    });
    panel->addChild(button, 4);
}

// The quiet loop takes over under the panel once its jingle has sounded; its own timer, so
// the panel's entrance stays as it is.
void startPanelMusic(engine::Node* panel) {
    // The music setting is checked when the timer fires, not now, so switching music off in the
    // meantime keeps the loop silent.
    panel->scheduleOnce([](float) { SoundSettings::playMusic(SoundSettings::kPanelMusic); }, kPanelMusicDelay,
                        "panelmusic");
}

// Common start of both panels: silences the level's music for the jingle and has the host load an
// advertisement now, so that the exit can ask to show it.
void openPanel() {
    if (SoundSettings::musicOn()) engine::Audio::getInstance().pauseBackgroundMusic();
    host::HostBridge::shared().callStaticVoidMethod("loadIntestial");
}

}  // namespace

// Gives a pointer into the static array, so writing through it changes the progress itself. Level
// 1 is index 0 and level 192 is index 191.
int* ResultPage::starsOf(int level) {
    if (level < 1 || level > kProgressEntries) return nullptr;
    return &ZirirAziza::no_of_stars[static_cast<size_t>(level - 1)];
}

int* ResultPage::bestScoreOf(int level) {
    if (level < 1 || level > kProgressEntries) return nullptr;
    return &ZirirAziza::bestScores[static_cast<size_t>(level - 1)];
}

void ResultPage::callInterstitialAdd() { host::HostBridge::shared().callStaticVoidMethod("showIntestial"); }

// Expects the level's stars to be in no_of_stars already; it stores that array as it stands.
bool ResultPage::storeWin(int score) {
    // Only a win on the newest unlocked level opens another: with 12 unlocked, winning 12 gives
    // 13, while replaying 5 leaves 12.
    if (ProgressRecord::unlockLevelNumber == currentLevelNo)
        ProgressRecord::unlockLevelNumber = currentLevelNo + 1;
    if (int* best = bestScoreOf(currentLevelNo); best && *best < score) *best = score;

    auto& settings = engine::UserSettings::getInstance();
    // The text stored so far is passed along because entries beyond this version's 192 must be
    // kept. The best scores below are written the same way.
    settings.setStringForKey(
        ProgressRecord::kStarsKey,
        ProgressRecord::toStoredList(ZirirAziza::no_of_stars.data(),
                                     settings.getStringForKey(ProgressRecord::kStarsKey)));
    settings.setStringForKey(
        ProgressRecord::kBestScoresKey,
        ProgressRecord::toStoredList(ZirirAziza::bestScores.data(),
                                     settings.getStringForKey(ProgressRecord::kBestScoresKey)));
    // Every level stores its unlock, the 99th included: otherwise a restart locks level 100.
    if (currentLevelNo >= settings.getIntegerForKey(ProgressRecord::kUnlockKey, 0))
        settings.setIntegerForKey(ProgressRecord::kUnlockKey, ProgressRecord::unlockLevelNumber);
    // One flush covers all three values; on failure the statics keep the new progress and the
    // caller learns of it.
    if (settings.flush()) return true;
    ENGINE_LOG_ERROR("win: progress could not be saved");
    return false;
}

void ResultPage::WinPanel(int score, engine::Node* hudLayer) {
    openPanel();

    std::shared_ptr<engine::Layer> panel;
    if (hudLayer) {
        panel = createPanelLayer(hudLayer);
        panel->runAction(engine::Sequence::make(
            engine::DelayTime::create(1.0f),
            engine::CallFunc::create([] { playGameEffect("sound/level_won.ogg"); }),
            engine::CallFunc::create([hudLayer] { addBackdrop(hudLayer, 3); }), entrance(),
            engine::DelayTime::create(0.5f), engine::CallFunc::create([] { setEventDelivery(true); })));
        startPanelMusic(panel.get());
    } else {
        ENGINE_LOG_ERROR("win panel: no HUD layer to show it on");
        setEventDelivery(true);
    }

    // Runs even without a HUD layer, so a win is recorded when no panel can be shown.
    const bool saved = storeWin(score);

    if (!panel) return;
    if (!saved) SaveNote::show(panel.get(), 0.5f, 0.4f);
    addContents(panel.get(), score, true);
    drawStar(panel.get());
    // The last level of a world leads to the world map instead of straight into another level.
    const bool lastOfWorld = currentLevelNo % ProgressRecord::kLevelsPerWorld == 0;
    addButton(panel.get(), hudLayer, "target_home.png", kHomeButton, 0.25f, 0.49f, false, Destination::Title,
              true);
    addButton(panel.get(), hudLayer, "target_next.png", kNextButton, 0.7f, 0.49f, false,
              lastOfWorld ? Destination::WorldMap : Destination::LevelPage, true);
}

void ResultPage::FailPanel(int score, engine::Node* hudLayer) {
    openPanel();
    // Clears the stars only on the newest unlocked level; losing a replay of an earlier one leaves
    // its stars alone. The change stays in memory, as nothing is written here.
    if (currentLevelNo == ProgressRecord::unlockLevelNumber)
        if (int* stars = starsOf(currentLevelNo)) *stars = 0;

    if (!hudLayer) {
        ENGINE_LOG_ERROR("fail panel: no HUD layer to show it on");
        setEventDelivery(true);
        return;
    }
    auto panel = createPanelLayer(hudLayer);
    panel->runAction(engine::Sequence::make(
        engine::CallFunc::create([hudLayer] {
            // Grows, holds and shrinks within 1.5 s and then removes itself. At z 2000 it stays
            // above the panel at 41, whose entrance begins after 1 s.
            auto whoops = engine::Sprite::createWithSpriteFrameName("whoops.png");
            if (!whoops) return;
            whoops->setScale(0.5f);
            whoops->setPosition(screens::visiblePoint(0.5f, 0.5f) - engine::Vec2(0, 82.5f));
            hudLayer->addChild(whoops, 2000);
            whoops->runAction(
                engine::Sequence::make(engine::ScaleTo::create(0.3f, 0.8f), engine::DelayTime::create(1.0f),
                                       engine::ScaleTo::create(0.2f, 0.0f), engine::RemoveSelf::create()));
        }),
        engine::DelayTime::create(1.0f), engine::CallFunc::create([] { playGameEffect("sound/lose.ogg"); }),
        engine::CallFunc::create([hudLayer] { addBackdrop(hudLayer, 4); }), entrance(),
        engine::DelayTime::create(0.5f), engine::CallFunc::create([] { setEventDelivery(true); })));
    startPanelMusic(panel.get());

    addContents(panel.get(), score, false);
    addButton(panel.get(), hudLayer, "target_home.png", kHomeButton, 0.25f, 0.54f, true, Destination::Title,
              false);
    addButton(panel.get(), hudLayer, "target_retry.png", kRetryButton, 0.7f, 0.54f, true,
              Destination::LevelPage, false);
}

// Reads the count from the progress entry, so the entry must be final by now. A level without an
// entry, or a count outside 1 to 3, draws nothing.
void ResultPage::drawStar(engine::Node* panelLayer) {
    if (!panelLayer) return;
    engine::Node* frame = panelLayer->getChildByName("targetwinpanel");
    if (!frame) return;
    const int* entry = starsOf(currentLevelNo);
    const int stars = entry ? *entry : 0;
    if (stars < 1 || stars > 3) return;
    const engine::Size size = frame->getContentSize();
    struct StarPlace {
        const char* name;
        float fx, fy;
    };
    // Fractions of the frame's own size, so the stars follow its 1.5 scale. They fill from left to
    // right: two stars show the left and the centre one.
    const StarPlace places[3] = {
        {"leftstar.png", 0.35f, 0.6f}, {"clstar.png", 0.5f, 0.695f}, {"midstar.png", 0.65f, 0.6f}};
    for (int i = 0; i < stars; ++i) {
        auto star = engine::Sprite::createWithSpriteFrameName(places[i].name);
        if (!star) continue;
        star->setScale(0.7f);
        star->setPosition(size.width * places[i].fx, size.height * places[i].fy);
        frame->addChild(star, 4);
    }
}
