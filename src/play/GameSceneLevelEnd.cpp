// The end of a level: the level-end check, the move bonus and the sweep of the specials
// on a win, the rewarded-video offer when the moves run out, counting a move with the bomb
// countdowns, and the item and bomb cells at level start.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/Candy.h"
#include "board/Codes.h"
#include "board/Constants.h"
#include "board/LevelReadFromJson.h"
#include "board/Tiles.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/host/HostBridge.h"
#include "play/BoardCells.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "play/GameSound.h"
#include "play/MySprite.h"
#include "play/PlayFeel.h"
#include "play/ResultPage.h"
#include "play/SoundSettings.h"
#include "play/SpecialTargetSprite.h"

namespace {

using board::isColour;
using board::pieceAt;

constexpr int kVideoMoves = 5;
constexpr int kWarningMoves = 5;
constexpr float kConversionGap = 0.2f;
constexpr float kSweepDelayPerConversion = 0.25f;
constexpr float kSweepGap = 2.0f;
constexpr int kZBanner = 100;
constexpr int kZNice = 2000;
constexpr int kZVideoOffer = 100;
constexpr int kZBombBlast = 200;
constexpr int kZBombLabel = 20;
// Rejection draws before the pick falls back to choosing among the candidates directly.
constexpr int kMaxPickDraws = 1000;
// A sweep whose specials keep coming back (say, under obstacles that outlast every hit)
// still ends in the win panel.
constexpr int kMaxSweepSteps = 100;
constexpr float kRestCheckGap = 0.1f;
constexpr int kMaxRestChecks = 50;
// Game time a hurried bonus may play through: the longest sweep, its conversions and the
// wait for the board to rest.
constexpr float kMostHurriedSeconds = kMaxSweepSteps * kSweepGap + 60.0f;

engine::Size visibleSize() { return engine::Director::getInstance().getVisibleSize(); }
engine::Vec2 visibleOrigin() { return engine::Director::getInstance().getVisibleOrigin(); }
engine::Vec2 bannerPlace() {
    const engine::Size s = visibleSize();
    const engine::Vec2 o = visibleOrigin();
    return engine::Vec2(s.width * 0.5f + o.x, s.height * 0.5f + o.y - 82.5f);
}

// This switches the whole dispatcher, buttons included, so anything that needs a click must have
// it on.
void setInputEnabled(bool on) { engine::Director::getInstance().getEventDispatcher().setEnabled(on); }

// The two touched cells are dropped only as a pair, while moved is reset in either case.
void clearSelection() {
    if (GameScene::touchedRow && GameScene::touchedColumn) {
        GameScene::touchedRow = nullptr;
        GameScene::touchedColumn = nullptr;
    }
    GameScene::moved = false;
}

// A piece the move bonus may turn into a special: a plain colour piece. Stones and items
// have no special pictures.
bool bonusCandidate(const Candy* piece) {
    return piece && isColour(piece->candyType) && piece->specialType == special::kPlain;
}

std::shared_ptr<engine::CallFunc> call(std::function<void()> fn) {
    return engine::CallFunc::create(std::move(fn));
}

}  // namespace

bool GameScene::levelComplete() {
    if (score < LevelReadFromJson::target) return false;
    if (!panels) return true;
    for (const auto& slot : panels->hudTargets)
        // A negative count from the level file can never be collected; it counts as met.
        if (slot && slot->remaining > 0) return false;
    return true;
}

void GameScene::check_level_completed_or_not() {
    const int m = LevelReadFromJson::moves;
    if (m > 0) {
        if (levelComplete()) {
            decideWin();
            auto bonus = engine::Sequence::make(engine::DelayTime::create(0.5f),
                                                call([this] { lvlComplteteFinal(); }));
            auto banner = engine::Sprite::createWithSpriteFrameName("movebonus.png");
            playGameEffect("sound/banner.ogg");
            if (banner && effectsLayer) {
                banner->setScale(0.5f);
                banner->setPosition(bannerPlace());
                effectsLayer->addChild(banner, kZBanner);
                banner->runAction(engine::Sequence::make(
                    engine::EaseElasticInOut::create(engine::ScaleTo::create(0.5f, 1.0f), 0.3f), bonus,
                    engine::RemoveSelf::create()));
            } else if (gamePlayLayer) {
                // Without the banner's picture the bonus keeps its moment.
                gamePlayLayer->runAction(engine::Sequence::make(engine::DelayTime::create(0.5f), bonus));
            }
            return;
        }
        if (hintCheck) {
            hints();
            hint_or_shuffle();
            hintCheck = false;
        }
        return;
    }
    if (m < 0) return;  // a bomb went off: its own sequence shows the fail panel

    levelRunning = false;
    cancelHint();
    if (levelComplete()) {
        decideWin();
        lvlComplteteFinal();
    } else if (!_isVideoIsWatched_inthatLevel && isVideoAvailable()) {
        showVideoOffer();
    } else {
        decideFail();
    }
}

void GameScene::decideFail() {
    levelRunning = false;
    failDecided = true;
    clearSelection();
    ResultPage::FailPanel(score, panels ? panels->hudLayer.get() : nullptr);
}

void GameScene::decideWin() {
    levelRunning = false;
    winDecided = true;
    cancelHint();
    setInputEnabled(false);
    clearSelection();
    // Stored now: the sweep and the wait for the panel take seconds, and a window closed
    // then must not lose the win. The panel stores again with the final score.
    ResultPage::storeWin(score);
}

void GameScene::showVideoOffer() {
    setInputEnabled(true);
    clearSelection();
    if (!panels || !panels->hudLayer) return;
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    auto shade = engine::LayerColor::create(engine::Color4B{0, 0, 0, 200});
    // The shade's black and its alpha are its own paint: the panel and its buttons on it
    // keep their own colours.
    shade->setCascadeColorEnabled(false);
    shade->setCascadeOpacityEnabled(false);
    shade->setPosition(origin);
    panels->hudLayer->addChild(shade, kZVideoOffer);
    std::weak_ptr<engine::Node> shadeRef = shade;

    // A host that plays no video (the desktop, a browser) is offered the moves as they are.
    const bool video = !hostPlaysNoVideo();
    auto panel = engine::Sprite::create(video ? "vdpanel.png" : "movespanel.png");
    engine::Node* panelNode = shade.get();
    engine::Size panelSize = size;
    if (panel) {
        panel->setPosition(size.width * 0.5f, size.height * 0.5f);
        panelSize = panel->getContentSize();
        panelNode = panel.get();
        shade->addChild(panel);
    }

    auto removeOffer = [shadeRef] {
        if (auto s = shadeRef.lock()) s->removeFromParent();
    };
    if (auto watch = engine::Button::create(video ? "watchvideo.png" : "takemoves.png")) {
        watch->setSwallowTouches(true);
        watch->setPosition(panelSize.width * 0.5f, 0);
        watch->setName(kOfferTakeName);
        watch->addClickEventListener([this, removeOffer, video](engine::Button*) {
            playGameEffect("sound/click.ogg");
            removeOffer();
            // Sound is off for the video; the host's report of its end turns it back on.
            if (video && SoundSettings::soundVolume) {
                engine::Audio::getInstance().pauseAllEffects();
                engine::Audio::getInstance().pauseBackgroundMusic();
                SoundSettings::soundVolume = false;
                host::HostBridge::shared().onReport(host::HostBridge::kRewardVideoEnded,
                                                    [] { SoundSettings::setSound(true, false); });
            }
            if (video) WatchRewardVideo();
            levelRunning = true;
            _isVideoIsWatched_inthatLevel = true;
            LevelReadFromJson::moves += kVideoMoves;
            if (panels && panels->movesLabel)
                panels->movesLabel->setString(engine::format("%d", LevelReadFromJson::moves));
        });
        panelNode->addChild(watch, 1);
    }
    auto close = engine::Button::create("vdclose.png");
    if (close) {
        close->setSwallowTouches(true);
        close->setPosition(panelSize.width, panelSize.height);
        close->addClickEventListener([this, removeOffer](engine::Button*) {
            playGameEffect("sound/click.ogg");
            removeOffer();
            decideFail();
        });
        panelNode->addChild(close, 1);
    } else {
        // Without a way to close the offer the player would be stuck on it.
        removeOffer();
        decideFail();
    }
}

void GameScene::lvlComplteteFinal() {
    moveBonusRunning = true;
    setInputEnabled(false);
    sweepSteps = 0;
    if (!gamePlayLayer) return;

    int n = 0;
    if (LevelReadFromJson::moves >= 0) {
        const int moves = LevelReadFromJson::moves;
        std::vector<Candy*> candidates;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (bonusCandidate(pieceAt(r, c))) candidates.push_back(pieceAt(r, c));

        auto& random = engine::Random::shared();
        // All picks are made now; a piece picked twice is converted once.
        for (int i = 1; i <= moves + 1 && !candidates.empty(); ++i) {
            const int kind = random.range(1, 3);
            const char* prefix = kind == 1 ? rowCandyPrefix : kind == 2 ? columnCandyPrefix : tlCandyPrefix;
            Candy* piece = nullptr;
            for (int draw = 0; draw < kMaxPickDraws && !piece; ++draw) {
                const int r = random.range(0, 7);
                const int c = random.range(0, 7);
                if (bonusCandidate(pieceAt(r, c))) piece = pieceAt(r, c);
            }
            if (!piece)
                piece =
                    candidates[static_cast<size_t>(random.range(0, static_cast<int>(candidates.size()) - 1))];
            const std::string prefixName = prefix;
            gamePlayLayer->runAction(
                engine::Sequence::make(engine::DelayTime::create(static_cast<float>(i) * kConversionGap),
                                       call([this, piece, prefixName, kind] {
                                           generateSpecial(piece, prefixName, kind, piece->candyType);
                                       })));
        }
        n = moves + 1;
    }
    gamePlayLayer->runAction(
        engine::Sequence::make(engine::DelayTime::create(static_cast<float>(n) * kSweepDelayPerConversion),
                               call([this] { specialCandiesRemove(); })));
}

void GameScene::specialCandiesRemove() {
    if (sweepSteps < kMaxSweepSteps) {
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                const Candy* piece = pieceAt(r, c);
                if (!piece || piece->specialType <= special::kPlain) continue;
                ++sweepSteps;
                _handleSpecialCandy(piece->specialType, r, c);
                if (gamePlayLayer)
                    gamePlayLayer->runAction(engine::Sequence::make(
                        engine::DelayTime::create(kSweepGap), call([this] { specialCandiesRemove(); })));
                return;
            }
        }
    } else {
        ENGINE_LOG_WARN("sweep stopped after %d specials", sweepSteps);
    }

    clearSelection();
    my_Touch = true;
    if (!panels || !panels->hudLayer) return;
    engine::Layer* hud = panels->hudLayer.get();
    hud->runAction(engine::Sequence::make(
        call([hud] {
            auto nice = engine::Sprite::createWithSpriteFrameName("nice.png");
            playGameEffect("sound/banner.ogg");
            if (!nice) return;
            nice->setScale(0);
            nice->setPosition(bannerPlace());
            hud->addChild(nice, kZNice);
            nice->runAction(
                engine::Sequence::make(engine::ScaleTo::create(0.3f, 0.8f), engine::DelayTime::create(1.0f),
                                       engine::ScaleTo::create(0.2f, 0), engine::RemoveSelf::create()));
        }),
        engine::DelayTime::create(1.0f), call([this, hud] { winPanelWhenBoardRests(hud, 0); })));
}

void GameScene::winPanelWhenBoardRests(engine::Node* hud, int checks) {
    if (boardAtRest() || checks >= kMaxRestChecks) {
        winPanelShown = true;
        ResultPage::WinPanel(score, hud);
        return;
    }
    hud->runAction(engine::Sequence::make(engine::DelayTime::create(kRestCheckGap), call([this, hud, checks] {
                                              winPanelWhenBoardRests(hud, checks + 1);
                                          })));
}

bool GameScene::hurryMoveBonus() {
    if (!winDecided || winPanelShown || hurrying) return false;
    hurrying = true;
    auto& director = engine::Director::getInstance();
    const auto dt = static_cast<float>(director.getAnimationInterval());
    // The longest bonus (every special going off 2 s apart) ends well within this.
    const int most = static_cast<int>(kMostHurriedSeconds / dt);
    for (int i = 0; i < most && !winPanelShown && winDecided; ++i) director.advanceWithoutDrawing(dt);
    hurrying = false;
    // The effects of seconds of play all started at once: none of them is heard.
    engine::Audio::getInstance().stopAllEffects();
    return true;
}

void GameScene::movesNbomb() {
    // After a bomb has gone off the level is lost; later swaps count nothing.
    if (LevelReadFromJson::moves < 0) return;

    if (tutorialArrows && tutorialArrowB && tutorialShade) {
        for (engine::Sprite* s : {tutorialArrows, tutorialArrowB, tutorialShade, tutorialPicture})
            if (s) s->removeFromParent();
        tutorialArrows = tutorialArrowB = tutorialShade = tutorialPicture = nullptr;
    }

    bool wentOff = false;
    int tickedColumn = -1;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            Candy* piece = pieceAt(r, c);
            if (!piece || !piece->bombLabel) continue;
            const int v = std::atoi(piece->bombLabel->getString().c_str());
            if (v == 1) {
                LevelReadFromJson::moves = 0;
                // Two bombs at 1 on one move lose the level once.
                if (!wentOff && panels && panels->hudLayer) {
                    wentOff = true;
                    playGameEffectAt("sound/bombexplode.ogg", c);
                    engine::Layer* hud = panels->hudLayer.get();
                    std::weak_ptr<engine::Node> blastRef;
                    if (auto blast = engine::ParticleSystem::create("res/particle/bomb.plist")) {
                        if (piece->sprite) blast->setPosition(piece->sprite->getPosition());
                        hud->addChild(blast, kZBombBlast);
                        blastRef = blast;
                    }
                    hud->runAction(engine::Sequence::make(engine::DelayTime::create(2.0f), call([blastRef] {
                                                              if (auto b = blastRef.lock())
                                                                  b->removeFromParent();
                                                          }),
                                                          engine::DelayTime::create(0.5f),
                                                          call([this] { decideFail(); })));
                }
            }
            piece->bombLabel->setString(engine::format("%d", v - 1));
            tickedColumn = c;
        }
    }
    if (tickedColumn >= 0 && !wentOff) playGameEffectAt("sound/bombtick.ogg", tickedColumn);
    if (panels) panels->updateMove();
    // Five moves left: a warning, once, as the count passes it.
    if (LevelReadFromJson::moves == kWarningMoves && !moveBonusRunning) playGameEffect("sound/warning.ogg");
    if (feel && !moveBonusRunning) feel->movesLeft(LevelReadFromJson::moves);
}

void GameScene::bombAndSpecial() {
    for (int slot = 0; slot < 128; ++slot) {
        Candy* piece = candy_List[static_cast<size_t>(slot)].get();
        Tiles* tile = tile_Array[static_cast<size_t>(slot)].get();
        if (!piece || !tile) continue;
        const int t = tile->tileType;
        if (t >= 6 && t <= 8) {
            if (piece->sprite) {
                piece->candyType = t;
                piece->sprite->setSpriteFrame(engine::format("simple%d.png", t));
                piece->sprite->setTag(t);
            }
            tile->tileType = tile::kPlain;
        } else if (t == 10) {
            if (!piece->sprite) continue;
            // Only a colour piece can carry a countdown ("bomb1.png".."bomb5.png").
            if (isColour(piece->candyType) && piece->specialType == special::kPlain && !piece->bombLabel) {
                piece->sprite->setSpriteFrame(engine::format("bomb%d.png", piece->candyType));
                if (auto label = engine::Label::createWithBMFont("res/fonts-export.fnt", "15")) {
                    label->setPosition(27, 38.5f);
                    label->setScale(0.5f);
                    label->setString(engine::format("%d", engine::Random::shared().range(10, 20)));
                    piece->bombLabel = label.get();
                    piece->sprite->addChild(label, kZBombLabel);
                }
            }
            tile->tileType = tile::kPlain;
        }
    }
}

// The host is asked each time the moves run out, with no stored answer. False sends the level
// straight to the fail panel.
bool GameScene::isVideoAvailable() {
    ENGINE_LOG_DEBUG("Is Video Method Available Method Call ");
    const bool available = host::HostBridge::shared().callStaticBooleanMethod("WatchRewardVideo");
    ENGINE_LOG_DEBUG("Is VideoMethod Call ");
    return available;
}

bool GameScene::hostPlaysNoVideo() {
    return host::HostBridge::shared().callStaticBooleanMethod(host::HostBridge::kNoRewardVideo);
}

// Nothing comes back from this call; the end of the video arrives through the report handler set
// in showVideoOffer.
void GameScene::WatchRewardVideo() { host::HostBridge::shared().callStaticVoidMethod("showRewardVideo"); }
