// Particle files: ParticleSystem::create on arbitrary bytes as a particle .plist beside
// small pictures, then a second of stepping and drawing on the virtual clock. A system it
// makes must keep within its particle limit and draw only finite quads.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzAssets.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/engine/RenderQueue.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/internal/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::ScratchAssets assets;
    const std::string text(reinterpret_cast<const char*>(data), size);
    assets.put("p.plist", text);
    // Parsed files are kept by name: each input is a new file under the same one.
    engine::ParticleSystem::clearCache();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::Random::shared().seed(static_cast<unsigned>(size));

    auto system = engine::ParticleSystem::create("p.plist");
    if (!system) return 0;
    auto root = engine::parsePlist(text);
    FUZZ_CHECK(root && root->get("maxParticles") && root->get("maxParticles")->integer(),
               "made a system without \"maxParticles\"");
    const long long maxParticles = *root->get("maxParticles")->integer();
    FUZZ_CHECK(maxParticles >= 1 && maxParticles <= 10000, "made a system of %lld particles", maxParticles);

    using Type = engine::ParticleSystem::PositionType;
    const Type types[] = {Type::Free, Type::Relative, Type::Grouped};
    system->setPositionType(types[size % 3]);
    system->setPosition(engine::Vec2(240, 400));
    engine::RenderQueue queue;
    const float steps[] = {1.0f / 60, 1.0f / 60, 0.0f, -1.0f, 0.25f, 1.0f / 60};
    for (int frame = 0; frame < 60; ++frame) {
        system->update(steps[frame % 6]);
        FUZZ_CHECK(system->getParticleCount() <= maxParticles, "%d particles of at most %lld",
                   system->getParticleCount(), maxParticles);
        if (frame % 10 != 9) continue;
        queue.clear();
        system->draw(queue, engine::AffineTransform::identity());
        FUZZ_CHECK(queue.quadCount() == static_cast<size_t>(system->getParticleCount()),
                   "%zu quads for %d particles", queue.quadCount(), system->getParticleCount());
        for (const auto& v : queue.vertices())
            FUZZ_CHECK(std::isfinite(v.x) && std::isfinite(v.y), "a particle drawn at %g, %g",
                       static_cast<double>(v.x), static_cast<double>(v.y));
    }
    system->stopSystem();
    system->update(1.0f / 60);
    system->resetSystem();
    FUZZ_CHECK(system->getParticleCount() == 0 && system->isActive(), "reset leaves %d particles",
               system->getParticleCount());
    return 0;
}
