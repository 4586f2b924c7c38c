#pragma once
// Particles from a .plist emitter description (format documented in ParticleSystem.cpp).
// Particles are stepped by the node's per-frame update on the virtual clock; random values
// come from the shared generator. With auto-removal the system removes itself once it has
// stopped emitting and its last particle has died.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Node.h"
#include "platform/engine/RenderQueue.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
public:
    enum class PositionType { Free, Relative, Grouped };
    static std::shared_ptr<ParticleSystem> create(const std::string& plistFile);
    ~ParticleSystem() override;

    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    // Lifetime of each particle, seconds; overrides the file's value.
    void setLife(float seconds);
    float getLife() const;
    void setDuration(float seconds);
    void resetSystem();
    void stopSystem();
    bool isActive() const;
    int getParticleCount() const;

    void onEnter() override;
    void update(float dt) override;
    void draw(RenderQueue& queue, const AffineTransform& toWorld) override;

    // Emitter files are read once and kept (failures too, so they are reported once); the
    // director empties this with the other caches.
    static void clearCache();
    struct Impl;

private:
    static std::shared_ptr<const Impl> prototype(const std::string& plistFile);
    std::unique_ptr<Impl> impl_;
    PositionType positionType_ = PositionType::Free;
    bool autoRemove_ = false;
};

}  // namespace engine
