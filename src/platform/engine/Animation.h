#pragma once
// Named frame animations, loaded from animation .plist files that refer to atlas frames.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/SpriteFrame.h"

namespace engine {

class Animation {
public:
    static std::shared_ptr<Animation> create(std::vector<std::shared_ptr<SpriteFrame>> frames,
                                             float delayPerFrame, unsigned loops = 1);
    const std::vector<std::shared_ptr<SpriteFrame>>& frames() const { return frames_; }
    float delayPerFrame() const { return delay_; }
    unsigned loops() const { return loops_; }
    // frames × delay × loops.
    float getDuration() const;
    bool restoresOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool on) { restore_ = on; }

private:
    std::vector<std::shared_ptr<SpriteFrame>> frames_;
    float delay_ = 0.1f;
    unsigned loops_ = 1;
    bool restore_ = false;
};

class AnimationCache {
public:
    static AnimationCache& getInstance();
    // Frames must already be in the sprite-frame cache; an animation with a missing frame
    // is skipped with a log line. False when the file is missing or malformed.
    bool addAnimationsWithFile(const std::string& plist);
    void addAnimation(std::shared_ptr<Animation> animation, const std::string& name);
    std::shared_ptr<Animation> getAnimation(const std::string& name) const;
    void removeAll();
    size_t size() const { return animations_.size(); }

private:
    AnimationCache();
    std::unordered_map<std::string, std::shared_ptr<Animation>> animations_;
};

}  // namespace engine
