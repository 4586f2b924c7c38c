/*
 * Builds the title screen and routes its buttons. Play fades to the world map, while rate,
 * privacy, share and Back are passed by name to the host. The sound button and the settings
 * panel's callback both go through refreshSoundButton, so the picture follows soundVolume. Sharing
 * alone waits for an answer, a report from the host that brings up a short message.
 */
#include "screens/MainPage.h"

#include "board/Constants.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Sprite.h"
#include "platform/host/HostBridge.h"
#include "play/GameSound.h"
#include "play/ScreenLayout.h"
#include "screens/IslandPageView.h"
#include "screens/MenuIdle.h"
#include "screens/SettingsPanel.h"

namespace {

// One of the four lower buttons: normal picture only, centred, swallowing.
engine::Button* addLowerButton(engine::Node* parent, const char* picture, engine::TextureSource source,
                               float fx, int z, const char* name, std::function<void()> onPress) {
    // The returned pointer is non-owning, kept valid by the parent's hold on the button, and null
    // when the button could not be made. fx is a share of the visible width; the height is the
    // same for each button.
    auto button = engine::Button::create(picture, "", source);
    if (!button) return nullptr;
    button->setPosition(screens::visiblePoint(fx, 0.23f));
    button->setScale(0.75f);
    button->setSwallowTouches(true);
    button->setName(name);
    // The click after the press: the sound switch turned on is heard at once.
    button->addClickEventListener([fn = std::move(onPress)](engine::Button*) {
        fn();
        playGameEffect("sound/click.ogg");
    });
    engine::Button* raw = button.get();
    parent->addChild(button, z);
    return raw;
}

void callHost(const char* method) { host::HostBridge::shared().callStaticVoidMethod(method); }

}  // namespace

std::shared_ptr<engine::Scene> MainPage::createScene() {
    auto scene = engine::Scene::create();
    auto title = std::make_shared<MainPage>();
    title->setup();
    scene->addChild(title);
    return scene;
}

// Lists picture files that setup uses, for Loading to decode ahead; volume.png, mute.png and
// rate.png are absent because they come from an atlas. A picture file added to setup belongs here
// too, or it misses that head start.
std::vector<std::string> MainPage::imageFiles() {
    return {engine::format("%smain.jpg", backgroundPath),
            "title.png",
            "play_btn.png",
            "pr.png",
            "share.png",
            SettingsPanel::kGearPicture};
}

void MainPage::setup() {
    screens::addFullScreenBackground(this, engine::format("%smain.jpg", backgroundPath));
    screens::addIdleClouds(*this, "skycloud.png", -96);
    if (auto title = engine::Sprite::create("title.png")) {
        title->setPosition(screens::visiblePoint(0.5f, 0.8f));
        screens::bobInBursts(*title);
        addChild(title, -95);
    }
    if (auto play =
            engine::MenuItemImage::create("play_btn.png", "play_btn.png", [this](engine::MenuItemImage*) {
                playGameEffect("sound/click.ogg");
                goToPlayPage();
            })) {
        play->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        play->setPosition(screens::visiblePoint(0.5f, 0.4f));
        play->setName("playButton");
        auto menu = engine::Menu::create({play});
        // At the origin, so the play button's own position counts directly in the page's
        // coordinates.
        menu->setPosition(0, 0);
        menu->setName("playMenu");
        addChild(menu, 0);
    }
    // Kept for later picture changes; the first picture already follows the current switch.
    soundButton_ =
        addLowerButton(this, soundVolume ? "volume.png" : "mute.png", engine::TextureSource::AtlasFrame,
                       0.18f, 0, kSoundButton, [this] { toggleSound(); });
    addLowerButton(this, "rate.png", engine::TextureSource::AtlasFrame, 0.4f, 1, kRateButton,
                   [] { callHost("rateMe"); });
    addLowerButton(this, "pr.png", engine::TextureSource::ImageFile, 0.62f, 1, kPrivacyButton,
                   [] { callHost("privacy"); });
    addLowerButton(this, "share.png", engine::TextureSource::ImageFile, 0.84f, 1, kShareButton,
                   [this] { share(); });

    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode k, engine::Event* e) { onKeyReleased(k, e); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);

    SettingsPanel::addGearButton(this, [this] { openSettings(); });

    if (GameSettings::musicOn()) engine::Audio::getInstance().playBackgroundMusic(kMusic, true);
}

void MainPage::goToPlayPage() {
    engine::Director::getInstance().replaceSceneWithFade(IslandPageView::createScene(), 0.2f);
}

void MainPage::toggleSound() {
    // Switch first, picture second: the refresh reads soundVolume.
    setSoundSwitch(!soundVolume, true);
    refreshSoundButton();
}

void MainPage::refreshSoundButton() {
    if (soundButton_)
        soundButton_->loadTextureNormal(soundVolume ? "volume.png" : "mute.png",
                                        engine::TextureSource::AtlasFrame);
}

void MainPage::openSettings() {
    // A panel that is already open is found by its name, so a second press does not stack another
    // on it.
    if (getChildByName(SettingsPanel::kName)) return;
    addChild(SettingsPanel::create([this] { refreshSoundButton(); }), SettingsPanel::kZOrder);
}

void MainPage::share() {
    // The handler is set before the host is called, so an answer that comes at once is not missed.
    // It holds the page weakly and so does not keep it alive after its scene is replaced; lock
    // then gives null and the report is dropped.
    auto& bridge = host::HostBridge::shared();
    // A host may report after this screen has gone.
    bridge.onReport(host::HostBridge::kShareCopied, [page = weak_from_this()] {
        auto self = page.lock();
        if (!self) return;
        // Sharing again replaces the message instead of laying a second over it.
        self->removeChildByName(kShareToast);
        auto label = engine::Label::createWithTTF(kShareToastText, "fonts/Marker Felt.ttf", 28);
        if (!label) return;
        label->enableOutline(engine::Color4B{0, 0, 0, 255}, 2);
        label->setPosition(screens::visiblePoint(0.5f, 0.13f));
        self->addChild(label, 10, kShareToast);
        label->runAction(engine::Sequence::make(engine::DelayTime::create(kShareToastSeconds),
                                                engine::RemoveSelf::create()));
    });
    bridge.callStaticVoidMethod("shareApp");
}

void MainPage::onKeyReleased(engine::KeyCode key, engine::Event* event) {
    if (!engine::isBackKey(key)) return;
    if (event) event->stopPropagation();
    // No menu screen lies behind the title, so Back asks the host to close the game instead of
    // changing scene.
    callHost("closeApp");
}
