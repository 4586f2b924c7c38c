#include "screens/MenuIdle.h"

#include "platform/engine/Actions.h"
#include "platform/engine/Director.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Sprite.h"
#include "play/ScreenLayout.h"

namespace screens {

namespace {

struct CloudPlace {
    float fx, fy, scale;
    uint8_t opacity;
    float drift;  // units per burst
};
// Fixed places: the clouds are decoration and draw nothing from the game's random numbers.
constexpr CloudPlace kClouds[] = {
    {0.18f, 0.93f, 0.9f, 220, 22}, {0.78f, 0.68f, 0.7f, 170, 16}, {0.42f, 0.57f, 0.55f, 140, 12}};

std::shared_ptr<engine::Action> everyBurst(std::shared_ptr<engine::ActionInterval> burst) {
    // Every idle action starts with its screen, so their steps fall on the same frames and
    // the frames in between draw nothing.
    auto stepped = engine::EaseSteps::create(std::move(burst), kIdleStepsPerSecond);
    auto loop = engine::RepeatForever::create(
        engine::Sequence::make(engine::DelayTime::create(kIdleGap), std::move(stepped)));
    loop->setTag(kIdleTag);
    return loop;
}

}  // namespace

void addIdleClouds(engine::Node& screen, const std::string& cloudFrame, int z) {
    const engine::Size size = engine::Director::getInstance().getVisibleSize();
    const float left = engine::Director::getInstance().getVisibleOrigin().x;
    for (const CloudPlace& place : kClouds) {
        auto cloud = engine::Sprite::createWithSpriteFrameName(cloudFrame);
        if (!cloud) return;
        cloud->setScale(place.scale);
        cloud->setOpacity(place.opacity);
        cloud->setPosition(visiblePoint(place.fx, place.fy));
        const float half = cloud->getContentSize().width * place.scale * 0.5f;
        engine::Sprite* raw = cloud.get();
        // Past the right edge a cloud comes back in from the left.
        auto wrap = engine::CallFunc::create([raw, half, left, size] {
            if (raw->getPositionX() - half > left + size.width) raw->setPositionX(left - half);
        });
        cloud->runAction(everyBurst(engine::Sequence::make(
            engine::EaseSineOut::create(engine::MoveBy::create(kIdleBurst, engine::Vec2(place.drift, 0))),
            wrap)));
        screen.addChild(cloud, z);
    }
}

void bobInBursts(engine::Node& logo) {
    const float step = kIdleBurst / 4;
    // Rising slows into the top, falling speeds into the rest.
    auto up = [step](float dy) -> std::shared_ptr<engine::FiniteTimeAction> {
        auto move = engine::MoveBy::create(step, engine::Vec2(0, dy));
        if (dy > 0) return engine::EaseSineOut::create(move);
        return engine::EaseSineIn::create(move);
    };
    // Up, down, a smaller second bob: it ends where it began.
    logo.runAction(everyBurst(engine::Sequence::make(up(7), up(-7), up(3), up(-3))));
}

}  // namespace screens
