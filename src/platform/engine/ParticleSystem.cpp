// Particle file format, an Apple XML property list:
//   root dict:
//     "texture"        string   image file name, found through FileUtils (required)
//     "maxParticles"   integer  live particles at most, 1..10000 (required)
//     "duration"       real     seconds the emitter runs; -1 = forever
//     "emissionRate"   real     particles per second
//     "life", "lifeVar"                  real  seconds
//     "angle", "angleVar"                real  degrees, 0 = +x, counter-clockwise
//     "speed", "speedVar"                real  units per second
//     "gravityX", "gravityY"             real  units per second squared
//     "posVarX", "posVarY"               real  units around the emitter
//     "startSize", "startSizeVar", "endSize"   real  units (endSize -1: keep the start size)
//     "startSpin", "endSpin"             real  degrees, clockwise like node rotation
//     "startColor", "startColorVar", "endColor"  array of 4 reals r, g, b, a in 0..1
//     "additive"       integer  1 = additive blending, 0 = normal
// Numbers outside sane ranges make the whole file refused.
//
// Stepping (update): emit first (emissionRate per second, up to maxParticles), then age and
// move every live particle by dt; the emitter stops when its duration has run out. Each new
// particle draws its random values from the shared generator in a fixed order, so a seed
// replays the same particles.
//
// Position types: Free particles stay where they were emitted in the world, Relative ones
// stay in the parent's space (they follow the parent, not the emitter's own moves), Grouped
// ones move with the emitter.
#include "platform/engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/internal/Plist.h"
#include "platform/engine/internal/QuadBuilder.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Color4f {
    float r = 1, g = 1, b = 1, a = 1;
};

struct Particle {
    Vec2 pos;     // offset from the emission origin, in the emitter's units
    Vec2 origin;  // emission origin: world (Free) or parent (Relative) coordinates
    Vec2 velocity;
    Color4f color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
};

float randomMinus1To1() { return Random::shared().unit() * 2.0f - 1.0f; }

}  // namespace

struct ParticleSystem::Impl {
    std::shared_ptr<Texture2D> texture;
    TexRect uv;  // the whole texture, or the picture's place in an atlas holding a copy
    int maxParticles = 0;
    float duration = -1, emissionRate = 0;
    float life = 1, lifeVar = 0, angle = 0, angleVar = 0, speed = 0, speedVar = 0;
    Vec2 gravity, posVar;
    float startSize = 0, startSizeVar = 0, endSize = 0, startSpin = 0, endSpin = 0;
    Color4f startColor, startColorVar, endColor;
    bool additive = false;

    std::vector<Particle> particles;
    bool active = true;
    float elapsed = 0, emitCounter = 0;

    bool load(const PlistValue& root, std::string& why);
};

bool ParticleSystem::Impl::load(const PlistValue& root, std::string& why) {
    if (!root.isDict()) {
        why = "root is not a dict";
        return false;
    }
    auto real = [&](const char* key, float fallback, double lo, double hi, float& out) {
        const PlistValue* v = root.get(key);
        if (!v) {
            out = fallback;
            return true;
        }
        std::optional<double> d = v->number();
        if (!d || *d < lo || *d > hi) {
            why = format("\"%s\" must be a number in %g..%g", key, lo, hi);
            return false;
        }
        out = static_cast<float>(*d);
        return true;
    };
    auto color = [&](const char* key, Color4f fallback, Color4f& out) {
        const PlistValue* v = root.get(key);
        if (!v) {
            out = fallback;
            return true;
        }
        float c[4];
        if (v->array().size() != 4) {
            why = std::string("\"") + key + "\" must be an array of 4 numbers";
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            std::optional<double> d = v->array()[i].number();
            if (!d || *d < 0 || *d > 1) {
                why = std::string("\"") + key + "\" values must lie in 0..1";
                return false;
            }
            c[i] = static_cast<float>(*d);
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    };
    const PlistValue* max = root.get("maxParticles");
    if (!max || !max->integer() || *max->integer() < 1 || *max->integer() > 10000) {
        why = "\"maxParticles\" must be an integer in 1..10000";
        return false;
    }
    maxParticles = static_cast<int>(*max->integer());
    constexpr double kBig = 1e5;
    float gx = 0, gy = 0, px = 0, py = 0;
    if (!real("duration", -1, -1, 3600, duration) || !real("emissionRate", 10, 0, kBig, emissionRate) ||
        !real("life", 1, 0, 3600, life) || !real("lifeVar", 0, 0, 3600, lifeVar) ||
        !real("angle", 0, -kBig, kBig, angle) || !real("angleVar", 0, 0, kBig, angleVar) ||
        !real("speed", 0, -kBig, kBig, speed) || !real("speedVar", 0, 0, kBig, speedVar) ||
        !real("gravityX", 0, -kBig, kBig, gx) || !real("gravityY", 0, -kBig, kBig, gy) ||
        !real("posVarX", 0, 0, kBig, px) || !real("posVarY", 0, 0, kBig, py) ||
        !real("startSize", 8, 0, 4096, startSize) || !real("startSizeVar", 0, 0, 4096, startSizeVar) ||
        !real("endSize", -1, -1, 4096, endSize) || !real("startSpin", 0, -kBig, kBig, startSpin) ||
        !real("endSpin", 0, -kBig, kBig, endSpin) || !color("startColor", {1, 1, 1, 1}, startColor) ||
        !color("startColorVar", {0, 0, 0, 0}, startColorVar) || !color("endColor", {1, 1, 1, 0}, endColor))
        return false;
    if (duration < 0 && duration != -1) {
        why = "\"duration\" must be -1 or at least 0";
        return false;
    }
    gravity = Vec2(gx, gy);
    posVar = Vec2(px, py);
    if (const PlistValue* a = root.get("additive")) {
        if (a->boolean()) {
            additive = *a->boolean();
        } else if (a->integer() && (*a->integer() == 0 || *a->integer() == 1)) {
            additive = *a->integer() == 1;
        } else {
            why = "\"additive\" must be 0 or 1";
            return false;
        }
    }
    return true;
}

namespace {

// Parsed emitters by resolved path, so an effect costs no file read or parse after its
// first use; a file that failed is remembered (null) and reported once.
std::unordered_map<std::string, std::shared_ptr<const ParticleSystem::Impl>>& prototypes() {
    static std::unordered_map<std::string, std::shared_ptr<const ParticleSystem::Impl>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<const ParticleSystem::Impl> ParticleSystem::prototype(const std::string& plistFile) {
    std::string path = FileUtils::getInstance().fullPathForFilename(plistFile);
    const std::string key = path.empty() ? "?" + plistFile : path;
    auto& cache = prototypes();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<const Impl>& slot = cache[key];
    PlistError error;
    std::optional<PlistValue> root = loadPlist(plistFile, &error);
    if (!root) {
        ENGINE_LOG_ERROR("particles \"%s\": %s: %s", plistFile.c_str(), plistErrorName(error.code),
                         error.message.c_str());
        return nullptr;
    }
    auto impl = std::make_shared<Impl>();
    std::string why;
    if (!impl->load(*root, why)) {
        ENGINE_LOG_ERROR("particles \"%s\": %s", plistFile.c_str(), why.c_str());
        return nullptr;
    }
    const PlistValue* texture = root->get("texture");
    if (!texture || !texture->string()) {
        ENGINE_LOG_ERROR("particles \"%s\": no \"texture\" string", plistFile.c_str());
        return nullptr;
    }
    std::string whyNot;
    if (auto copy = SpriteFrameCache::getInstance().getImageFrame(*texture->string())) {
        const Rect& r = copy->rectInTexels;
        const float tw = static_cast<float>(copy->texture->width()),
                    th = static_cast<float>(copy->texture->height());
        impl->texture = copy->texture;
        impl->uv = TexRect{r.minX() / tw, r.minY() / th, r.maxX() / tw, r.maxY() / th};
    } else {
        impl->texture = TextureCache::getInstance().addImage(*texture->string(), &whyNot);
    }
    if (!impl->texture) {
        ENGINE_LOG_ERROR("particles \"%s\": texture: %s", plistFile.c_str(), whyNot.c_str());
        return nullptr;
    }
    slot = std::move(impl);
    return slot;
}

void ParticleSystem::clearCache() { prototypes().clear(); }

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    std::shared_ptr<const Impl> proto = prototype(plistFile);
    if (!proto) return nullptr;
    auto system = std::make_shared<ParticleSystem>();
    system->impl_ = std::make_unique<Impl>(*proto);
    system->impl_->particles.reserve(static_cast<size_t>(system->impl_->maxParticles));
    return system;
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::setLife(float seconds) { impl_->life = std::max(0.0f, seconds); }
float ParticleSystem::getLife() const { return impl_->life; }
void ParticleSystem::setDuration(float seconds) { impl_->duration = seconds < 0 ? -1.0f : seconds; }

void ParticleSystem::resetSystem() {
    impl_->active = true;
    impl_->elapsed = 0;
    impl_->emitCounter = 0;
    impl_->particles.clear();
}

void ParticleSystem::stopSystem() {
    impl_->active = false;
    impl_->elapsed = impl_->duration;
    impl_->emitCounter = 0;
}

bool ParticleSystem::isActive() const { return impl_->active; }
int ParticleSystem::getParticleCount() const { return static_cast<int>(impl_->particles.size()); }

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    Impl& m = *impl_;
    if (!(dt > 0)) return;
    if (m.active && m.emissionRate > 0) {
        const float interval = 1.0f / m.emissionRate;
        if (static_cast<int>(m.particles.size()) < m.maxParticles) m.emitCounter += dt;
        Vec2 origin;
        if (positionType_ == PositionType::Free)
            origin = getNodeToWorldTransform().apply(Vec2(0, 0));
        else if (positionType_ == PositionType::Relative)
            origin = getPosition();
        while (static_cast<int>(m.particles.size()) < m.maxParticles && m.emitCounter > interval) {
            Particle p;
            p.origin = origin;
            // Fixed draw order: position, life, angle, speed, colour, size, spin.
            p.pos = Vec2(m.posVar.x * randomMinus1To1(), m.posVar.y * randomMinus1To1());
            p.timeToLive = std::max(0.0f, m.life + m.lifeVar * randomMinus1To1());
            const float a = (m.angle + m.angleVar * randomMinus1To1()) * kPi / 180.0f;
            const float s = m.speed + m.speedVar * randomMinus1To1();
            p.velocity = Vec2(std::cos(a), std::sin(a)) * s;
            auto channel = [](float base, float var) {
                return std::clamp(base + var * randomMinus1To1(), 0.0f, 1.0f);
            };
            p.color = {channel(m.startColor.r, m.startColorVar.r), channel(m.startColor.g, m.startColorVar.g),
                       channel(m.startColor.b, m.startColorVar.b),
                       channel(m.startColor.a, m.startColorVar.a)};
            const float startSize = std::max(0.0f, m.startSize + m.startSizeVar * randomMinus1To1());
            const float endSize = m.endSize < 0 ? startSize : m.endSize;
            p.size = startSize;
            p.rotation = m.startSpin;
            const float life = p.timeToLive > 0 ? p.timeToLive : 1.0f;
            p.deltaColor = {(m.endColor.r - p.color.r) / life, (m.endColor.g - p.color.g) / life,
                            (m.endColor.b - p.color.b) / life, (m.endColor.a - p.color.a) / life};
            p.deltaSize = (endSize - startSize) / life;
            p.deltaRotation = (m.endSpin - m.startSpin) / life;
            m.particles.push_back(p);
            m.emitCounter -= interval;
        }
        m.elapsed += dt;
        if (m.duration != -1 && m.duration < m.elapsed) stopSystem();
    }
    for (size_t i = 0; i < m.particles.size();) {
        Particle& p = m.particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            p.velocity += m.gravity * dt;
            p.pos += p.velocity * dt;
            p.color.r += p.deltaColor.r * dt;
            p.color.g += p.deltaColor.g * dt;
            p.color.b += p.deltaColor.b * dt;
            p.color.a += p.deltaColor.a * dt;
            p.size = std::max(0.0f, p.size + p.deltaSize * dt);
            p.rotation += p.deltaRotation * dt;
            ++i;
        } else {
            // Keep the emission order: later particles draw on top.
            m.particles.erase(m.particles.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (autoRemove_ && !m.active && m.particles.empty() && getParent()) {
        auto keepAlive = shared();
        removeFromParent();
    }
}

void ParticleSystem::draw(RenderQueue& queue, const AffineTransform& toWorld) {
    const Impl& m = *impl_;
    if (m.particles.empty() || !m.texture) return;
    // Where emission origins lie in the emitter's current coordinates.
    const AffineTransform fromWorld = toWorld.inverse();
    const AffineTransform fromParent = getNodeToParentTransform().inverse();
    const Color3B tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    const BlendFunc blend = m.additive ? BlendFunc::additive() : BlendFunc::alphaPremultiplied();
    auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (const Particle& p : m.particles) {
        Vec2 at = p.pos;
        if (positionType_ == PositionType::Free)
            at += fromWorld.apply(p.origin);
        else if (positionType_ == PositionType::Relative)
            at += fromParent.apply(p.origin);
        const float half = p.size * 0.5f;
        // Rotate the square about its centre (clockwise, like node rotation).
        const float r = -p.rotation * kPi / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        AffineTransform local{cs, sn, -sn, cs, at.x, at.y};
        const Color4B c{to8(p.color.r * tint.r / 255.0f), to8(p.color.g * tint.g / 255.0f),
                        to8(p.color.b * tint.b / 255.0f), to8(p.color.a * opacity)};
        Vertex quad[4];
        buildQuad(toWorld.concat(local), Rect(-half, -half, p.size, p.size), m.uv, premultiplied(c), quad);
        // Held for the parent: the effects beside this one share its draw call.
        if (const Node* parent = getParent())
            queue.deferQuad(parent, m.texture->id(), blend, quad);
        else
            queue.addQuad(m.texture->id(), blend, quad);
    }
}

}  // namespace engine
