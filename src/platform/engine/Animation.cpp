// Animation file format (res/assests/<name>.plist), an Apple XML property list:
//   root dict:
//     "animations"  dict  animation name -> dict:
//        "frames"  array of strings  frame names, already in the sprite-frame cache
//        "delay"   real              seconds each frame shows, in (0, 60]
//        "loops"   integer           times the frame list plays, 1..10000 (default 1)
// An animation with a fault (a missing frame, a bad value) is skipped with a log line; the
// others of the file still load.
#include "platform/engine/Animation.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/internal/Plist.h"

namespace engine {

namespace {
constexpr double kMaxDelay = 60.0;
constexpr long long kMaxLoops = 10000;
}  // namespace

std::shared_ptr<Animation> Animation::create(std::vector<std::shared_ptr<SpriteFrame>> frames,
                                             float delayPerFrame, unsigned loops) {
    auto animation = std::make_shared<Animation>();
    animation->frames_ = std::move(frames);
    animation->delay_ = delayPerFrame > 0 ? delayPerFrame : 0.0f;
    animation->loops_ = loops;
    return animation;
}

float Animation::getDuration() const {
    return static_cast<float>(frames_.size()) * delay_ * static_cast<float>(loops_);
}

AnimationCache::AnimationCache() { SpriteFrameCache::getInstance(); }

AnimationCache& AnimationCache::getInstance() {
    static AnimationCache instance;
    return instance;
}

bool AnimationCache::addAnimationsWithFile(const std::string& plist) {
    PlistError error;
    std::optional<PlistValue> root = loadPlist(plist, &error);
    if (!root) {
        ENGINE_LOG_ERROR("animations \"%s\": %s: %s", plist.c_str(), plistErrorName(error.code),
                         error.message.c_str());
        return false;
    }
    const PlistValue* animations = root->get("animations");
    if (!animations || !animations->isDict()) {
        ENGINE_LOG_ERROR("animations \"%s\": no \"animations\" dict", plist.c_str());
        return false;
    }
    const SpriteFrameCache& frameCache = SpriteFrameCache::getInstance();
    for (const auto& [name, entry] : animations->dict()) {
        // A plain reference: clang 14 cannot capture a structured binding.
        const std::string& animName = name;
        auto skip = [&](const std::string& why) {
            ENGINE_LOG_ERROR("animations \"%s\": skipping \"%s\": %s", plist.c_str(), animName.c_str(),
                             why.c_str());
        };
        const PlistValue* frameNames = entry.get("frames");
        if (!frameNames || !frameNames->isArray() || frameNames->array().empty()) {
            skip("no \"frames\" array");
            continue;
        }
        const PlistValue* delay = entry.get("delay");
        // Checked as the float it is kept in: a delay that rounds to 0 is no delay.
        if (!delay || !delay->number() || !(static_cast<float>(*delay->number()) > 0) ||
            *delay->number() > kMaxDelay) {
            skip("\"delay\" must be a number in (0, 60]");
            continue;
        }
        long long loops = 1;
        if (const PlistValue* l = entry.get("loops")) {
            if (!l->integer() || *l->integer() < 1 || *l->integer() > kMaxLoops) {
                skip("\"loops\" must be an integer in 1..10000");
                continue;
            }
            loops = *l->integer();
        }
        std::vector<std::shared_ptr<SpriteFrame>> frames;
        const PlistValue* missing = nullptr;
        for (const PlistValue& f : frameNames->array()) {
            std::shared_ptr<SpriteFrame> frame =
                f.string() ? frameCache.getSpriteFrameByName(*f.string()) : nullptr;
            if (!frame) {
                missing = &f;
                break;
            }
            frames.push_back(std::move(frame));
        }
        if (missing) {
            skip(missing->string() ? "frame \"" + *missing->string() + "\" is not loaded"
                                   : std::string("a frame name is not a string"));
            continue;
        }
        animations_[name] = Animation::create(std::move(frames), static_cast<float>(*delay->number()),
                                              static_cast<unsigned>(loops));
    }
    return true;
}

void AnimationCache::addAnimation(std::shared_ptr<Animation> animation, const std::string& name) {
    if (animation) animations_[name] = std::move(animation);
}

std::shared_ptr<Animation> AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAll() { animations_.clear(); }

}  // namespace engine
