/*
 * Writes small particle files into a temporary asset folder, loads them through the real loader
 * and steps the Director by hand to watch particles being born, moving and dying. Each test
 * changes a few values of a default file, so it states just what matters to it. Results are read
 * from particle counts, from the scene's children, or from the quads and draw commands a scene
 * visit puts into a queue. Loaded files are cached by name, so the fixture clears the caches
 * around each test and hands out new names within one. That caching, with its effect on failed
 * files, is tested as well.
 */
#include <gtest/gtest.h>

#include <map>

#include "EngineTestFiles.h"
#include "platform/engine/Director.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/engine/RenderQueue.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"

using engine::Director;
using engine::ParticleSystem;
using engine::RenderQueue;
using engine::Vec2;
using PositionType = engine::ParticleSystem::PositionType;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A particle file with these values over sensible defaults.
std::string particleFile(std::map<std::string, std::string> values) {
    // The defaults emit 25 particles a second for 0.5 s, about 12 in all and so below the limit of
    // 20. Speed and variances are 0, which leaves them resting at the emitter unless a test says
    // otherwise.
    std::map<std::string, std::string> v = {
        {"texture", "<string>dot.png</string>"},
        {"maxParticles", "<integer>20</integer>"},
        {"duration", "<real>0.5</real>"},
        {"emissionRate", "<real>25</real>"},
        {"life", "<real>0.3</real>"},
        {"lifeVar", "<real>0</real>"},
        {"angle", "<real>0</real>"},
        {"angleVar", "<real>0</real>"},
        {"speed", "<real>0</real>"},
        {"speedVar", "<real>0</real>"},
        {"gravityX", "<real>0</real>"},
        {"gravityY", "<real>0</real>"},
        {"posVarX", "<real>0</real>"},
        {"posVarY", "<real>0</real>"},
        {"startSize", "<real>4</real>"},
        {"startSizeVar", "<real>0</real>"},
        {"endSize", "<real>4</real>"},
        {"startSpin", "<real>0</real>"},
        {"endSpin", "<real>0</real>"},
        {"additive", "<integer>0</integer>"},
        {"startColor", "<array><real>1</real><real>1</real><real>1</real><real>1</real></array>"},
        {"startColorVar", "<array><real>0</real><real>0</real><real>0</real><real>0</real></array>"},
        {"endColor", "<array><real>1</real><real>1</real><real>1</real><real>0</real></array>"},
    };
    for (auto& [k, val] : values) {
        // An empty value takes the key out of the file, which is how a test asks for a missing
        // entry. Anything else replaces the default.
        if (val.empty())
            v.erase(k);
        else
            v[k] = val;
    }
    std::string body = "<dict>";
    for (auto& [k, val] : v) body += "<key>" + k + "</key>" + val;
    return enginetest::plist(body + "</dict>");
}

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // File names start again at p0.plist for each test, since the fixture and its counter are
        // new. Without clearing, a test could be served an emitter or texture cached by an earlier
        // one.
        enginetest::clearResourceCaches();
        root.writePng("dot.png", 4, 4);
        scene = engine::Scene::create();
        Director::getInstance().runWithScene(scene);
        // A step of zero runs the loop once without moving the clock, so the lifetimes in the
        // tests count from a full zero.
        Director::getInstance().mainLoop(0);
    }
    void TearDown() override {
        Director::getInstance().reset();
        enginetest::clearResourceCaches();
    }
    std::shared_ptr<ParticleSystem> make(std::map<std::string, std::string> values = {}) {
        // A new name each time: an emitter file is read once and then served from the cache.
        const std::string name = "p" + std::to_string(files_++) + ".plist";
        root.writeText(name, particleFile(std::move(values)));
        // The result is null when the file is refused, so tests on bad files can use this helper
        // too.
        return ParticleSystem::create(name);
    }
    static void run(float seconds) {
        // Adding a half rounds to the nearest frame count. 0.2 s should be 12 frames, but the
        // float quotient may fall just short of it, and plain truncation would then run 11.
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i)
            Director::getInstance().mainLoop(kDt);
    }
    // Centres of the drawn particle quads, in world units.
    std::vector<Vec2> centres() {
        RenderQueue q;
        scene->visit(q, engine::AffineTransform::identity(), true);
        std::vector<Vec2> out;
        // A quad is four vertices in a row, and vertices 0 and 2 are opposite corners, so their
        // midpoint is the centre even if the quad is turned. The bound leaves out an incomplete
        // group and gives no result for an empty queue.
        for (size_t i = 0; i + 3 < q.vertices().size(); i += 4) {
            const auto* v = &q.vertices()[i];
            out.push_back(Vec2((v[0].x + v[2].x) / 2, (v[0].y + v[2].y) / 2));
        }
        return out;
    }

    enginetest::TempAssetRoot root;
    std::shared_ptr<engine::Scene> scene;
    int files_ = 0;
};

}  // namespace

TEST_F(ParticleSystemTest, EmitsStopsAndRemovesItselfOnTheVirtualClock) {
    auto ps = make();
    ASSERT_TRUE(ps);
    ps->setAutoRemoveOnFinish(true);
    scene->addChild(ps);
    ASSERT_TRUE(ps->isRunning());
    // The clock stands at 0.2 s here, at 0.6 s after the next run and at 1.0 s after the last.
    // Emission ends at 0.5 s, so the youngest particles live until about 0.8 s, and the second
    // stop falls between those two points.
    run(0.2f);
    EXPECT_GT(ps->getParticleCount(), 0);
    EXPECT_TRUE(ps->isActive());
    run(0.4f);  // past the 0.5 s duration
    EXPECT_FALSE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 0);  // the last ones still live
    // The end of emission is not the end of the system: it must stay in the scene while particles
    // are left, or they would vanish in mid-flight.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    run(0.4f);  // past their 0.3 s life
    // The local pointer keeps the system alive after it has left the scene, so its count and
    // parent can still be read.
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(ps->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, WithoutAutoRemovalAFinishedSystemStays) {
    auto ps = make();
    scene->addChild(ps);
    // 1.2 s is well past the 0.8 s at which the last particle dies.
    run(1.2f);
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ParticleSystemTest, ForeverRunsAndCountIsCapped) {
    // A duration of -1 means no end. At 1000 a second with a life of 1 s, about 1000 particles
    // would be alive at a time, so the count of 7 comes from the limit alone.
    auto ps = make({{"duration", "<real>-1</real>"},
                    {"emissionRate", "<real>1000</real>"},
                    {"maxParticles", "<integer>7</integer>"},
                    {"life", "<real>1</real>"}});
    ps->setAutoRemoveOnFinish(true);
    scene->addChild(ps);
    run(2.5f);
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 7);
    // Stopping by hand ends the emission but lets living particles run out. After 1.2 s, more than
    // their 1 s life, the automatic removal applies just as it does after a timed end.
    ps->stopSystem();
    run(1.2f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    auto record = [&] {
        // The generator is shared, so seeding comes before the system is made and nothing else may
        // draw from it during a recording. Each recording loads its own file, with the same
        // content.
        engine::Random::shared().seed(1234);
        auto ps = make({{"lifeVar", "<real>0.1</real>"},
                        {"angleVar", "<real>180</real>"},
                        {"speed", "<real>60</real>"},
                        {"speedVar", "<real>30</real>"},
                        {"posVarX", "<real>5</real>"},
                        {"startSizeVar", "<real>2</real>"}});
        ps->setPosition(100, 100);
        scene->addChild(ps);
        run(0.25f);
        auto c = centres();
        // The first system has to go before the second recording, because centres() collects the
        // quads of the whole scene.
        ps->removeFromParent();
        return c;
    };
    auto first = record();
    auto second = record();
    // About 6 particles are out after 0.25 s. The check keeps the comparison below from passing on
    // empty or nearly empty lists.
    ASSERT_GT(first.size(), 2u);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
    // And the spread is real: not every particle at one place.
    EXPECT_NE(first.front(), first.back());
}

TEST_F(ParticleSystemTest, ParticlesMoveAlongTheirAngle) {
    auto ps = make({{"speed", "<real>100</real>"},
                    {"angle", "<real>90</real>"},
                    {"life", "<real>5</real>"},
                    {"duration", "<real>0.05</real>"}});
    ps->setPosition(50, 50);
    scene->addChild(ps);
    run(0.5f);
    auto c = centres();
    ASSERT_FALSE(c.empty());
    // Angle 90 points along +y. Emission stops after 0.05 s, so at 0.5 s even the youngest
    // particle has flown about 0.45 s, or 45 units from y 50, which leaves 80 as a bound with
    // slack. x may be off by a rounding remainder of the cosine.
    for (Vec2 p : c) {
        EXPECT_NEAR(p.x, 50, 1e-3f);
        EXPECT_GT(p.y, 80);  // emitted within the first 0.05 s, 100 units a second upwards
    }
}

TEST_F(ParticleSystemTest, PositionTypeDecidesWhetherParticlesFollow) {
    struct Case {
        PositionType type;
        float xAfterParentMoves, xAfterEmitterMoves;
    } cases[] = {
        {PositionType::Free, 100, 100},      // stay where emitted in the world
        {PositionType::Relative, 150, 150},  // follow the parent, not the emitter's own moves
        {PositionType::Grouped, 150, 170},   // follow the emitter
    };
    for (const auto& c : cases) {
        auto holder = engine::Node::create();
        scene->addChild(holder);
        auto ps = make({{"life", "<real>5</real>"}, {"duration", "<real>0.05</real>"}});
        ps->setPositionType(c.type);
        ps->setPosition(100, 100);
        holder->addChild(ps);
        // Emission is over after 0.05 s, so no new particle can appear at the moved position. No
        // frame runs between the moves below either: the shift has to show in the next visit.
        run(0.2f);
        ASSERT_FALSE(centres().empty());
        holder->setPosition(50, 0);
        EXPECT_NEAR(centres()[0].x, c.xAfterParentMoves, 1e-3f) << static_cast<int>(c.type);
        ps->setPosition(120, 100);
        EXPECT_NEAR(centres()[0].x, c.xAfterEmitterMoves, 1e-3f) << static_cast<int>(c.type);
        // Takes this case's particles out of the scene; otherwise centres()[0] in the next case
        // could belong to the old system.
        holder->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, SetLifeOverridesTheFile) {
    auto ps = make({{"duration", "<real>0.1</real>"}});
    EXPECT_FLOAT_EQ(ps->getLife(), 0.3f);
    ps->setLife(1.0f);
    EXPECT_FLOAT_EQ(ps->getLife(), 1.0f);
    scene->addChild(ps);
    // Particles are born up to 0.1 s, so at 0.6 s they are at least about 0.5 s old: dead with the
    // file's 0.3 s, alive with 1 s. By 1.2 s the last, due to end at about 1.1 s, is gone too.
    run(0.6f);
    EXPECT_GT(ps->getParticleCount(), 0);  // would all be gone with 0.3 s
    run(0.6f);
    EXPECT_EQ(ps->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, AdditiveBlendingAndColours) {
    // Start and end colour are the same, so the colour does not depend on how old a particle is
    // when it is read.
    auto ps =
        make({{"additive", "<integer>1</integer>"},
              {"life", "<real>5</real>"},
              {"startColor", "<array><real>1</real><real>0.5</real><real>0</real><real>1</real></array>"},
              {"endColor", "<array><real>1</real><real>0.5</real><real>0</real><real>1</real></array>"}});
    scene->addChild(ps);
    run(0.2f);
    RenderQueue q;
    q.setMerging(false);  // the blend as the effect asks for it
    scene->visit(q, engine::AffineTransform::identity(), true);
    ASSERT_FALSE(q.commands().empty());
    EXPECT_EQ(q.commands()[0].blend, engine::BlendFunc::additive());
    EXPECT_EQ(q.vertices()[0].r, 255);
    // Half of 255 is 127.5, which is rounded up and not cut off.
    EXPECT_EQ(q.vertices()[0].g, 128);
    EXPECT_EQ(q.vertices()[0].a, 255);
}

TEST_F(ParticleSystemTest, BadFilesGiveNull) {
    EXPECT_EQ(ParticleSystem::create("absent.plist"), nullptr);
    // Each entry spoils one value and leaves the defaults for the rest, so a null result can be
    // put down to that value. Some are wrong by kind, such as a word for speed or a colour of
    // three parts; others are out of range, such as a duration of -0.5, although -1 is accepted.
    const std::map<std::string, std::string> bad[] = {
        {{"texture", "<string>nope.png</string>"}},
        {{"texture", ""}},
        {{"maxParticles", ""}},
        {{"maxParticles", "<integer>0</integer>"}},
        {{"maxParticles", "<integer>100000000</integer>"}},
        {{"life", "<real>-1</real>"}},
        {{"duration", "<real>-0.5</real>"}},
        {{"emissionRate", "<real>1e12</real>"}},
        {{"startSize", "<real>-3</real>"}},
        {{"startColor", "<array><real>1</real><real>1</real><real>1</real></array>"}},
        {{"endColor", "<array><real>2</real><real>1</real><real>1</real><real>1</real></array>"}},
        {{"additive", "<integer>7</integer>"}},
        {{"speed", "<string>fast</string>"}},
    };
    // The spoiled key is printed on failure, since the cases have no names of their own.
    for (const auto& values : bad) EXPECT_EQ(make(values), nullptr) << values.begin()->first;
    root.writeText("broken.plist", "<plist><dict>");
    EXPECT_EQ(ParticleSystem::create("broken.plist"), nullptr);
}

// Effects are made many times a second in busy play: the file is read once, and a file that
// failed is not read (nor reported) again.
TEST_F(ParticleSystemTest, AFileIsReadOnceAndServedFromTheCache) {
    root.writeText("burst.plist", particleFile({{"maxParticles", "<integer>7</integer>"}}));
    auto first = ParticleSystem::create("burst.plist");
    ASSERT_NE(first, nullptr);
    root.writeText("burst.plist", "<plist><dict>");  // broken now, but never read again
    auto second = ParticleSystem::create("burst.plist");
    ASSERT_NE(second, nullptr);
    // The cache spares reading the file but does not hand out one shared system.
    EXPECT_NE(first, second);
    // Each system has its own particles: running one leaves the other empty.
    scene->addChild(first);
    run(0.2f);
    EXPECT_GT(first->getParticleCount(), 0);
    EXPECT_EQ(second->getParticleCount(), 0);
    // Changing one system must not write through to the cached values or to the other system,
    // which still has the file's 0.3 s.
    second->setLife(2.0f);
    EXPECT_NE(first->getLife(), second->getLife());

    root.writeText("bad.plist", "<plist><dict>");
    EXPECT_EQ(ParticleSystem::create("bad.plist"), nullptr);
    // The file is good from here on, yet the failure is remembered by name until the cache is
    // cleared.
    root.writeText("bad.plist", particleFile({}));
    EXPECT_EQ(ParticleSystem::create("bad.plist"), nullptr);  // the verdict is kept
    ParticleSystem::clearCache();
    EXPECT_NE(ParticleSystem::create("bad.plist"), nullptr);
}

// Effects side by side share their draw calls: with a picture between each two (as a removed
// piece's burst beside its sparks), the particles of one z-order come out after its pictures,
// in one call, while a higher z-order still covers them.
TEST_F(ParticleSystemTest, EffectsOfOneZOrderAreDrawnInOneCall) {
    root.writePng("burst.png", 4, 4);
    std::vector<std::shared_ptr<ParticleSystem>> systems;
    // Pictures and sparks are added in turn at the same z. Drawn in plain order of adding, they
    // would alternate between two textures and blends and take 8 calls, plus one for the cover.
    for (int i = 0; i < 4; ++i) {
        auto burst = engine::Sprite::create("burst.png");
        ASSERT_NE(burst, nullptr);
        scene->addChild(burst, 400);
        // The four systems come from four files but use the same dot.png and the same blend, which
        // is what lets them share a call. Their different positions do not stand in the way.
        auto sparks = make({{"additive", "<integer>1</integer>"}, {"duration", "<real>-1</real>"}});
        ASSERT_NE(sparks, nullptr);
        sparks->setPosition(Vec2(10.0f * i, 0));
        scene->addChild(sparks, 400);
        systems.push_back(sparks);
    }
    // The cover uses the same picture as the bursts but has a higher z. It must stay a call of its
    // own after the sparks and not be drawn together with the bursts under them.
    auto cover = engine::Sprite::create("burst.png");
    scene->addChild(cover, 500);
    run(0.2f);
    RenderQueue q;
    q.setMerging(false);  // the order and blends the nodes ask for
    scene->visit(q, engine::AffineTransform::identity(), true);
    ASSERT_EQ(q.drawCallCount(), 3);  // the bursts, all the sparks, the cover
    const auto& commands = q.commands();
    EXPECT_EQ(commands[0].quadCount, 4u);
    EXPECT_EQ(commands[1].blend, engine::BlendFunc::additive());
    // The count is summed from the systems, not fixed, and no frame runs between the visit and
    // this sum, so it must match the quads in the shared call, one per particle.
    int particles = 0;
    for (const auto& s : systems) particles += s->getParticleCount();
    EXPECT_EQ(commands[1].quadCount, static_cast<uint32_t>(particles));
    EXPECT_EQ(commands[2].quadCount, 1u);
}
