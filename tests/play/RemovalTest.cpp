// Taking a piece off the board: targets, 27 points, the explosion and the emptied slot.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "board/Utility.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Label.h"
#include "platform/engine/ParticleSystem.h"

namespace {

using boardtest::at;
using playtest::stepFrames;
using playtest::stepSeconds;

// The tests find what a removal leaves behind by node type, z-order and frame name, so they need
// no handle from the scene.
class RemovalTest : public playtest::EffectsFixture {
protected:
    // Counts only particle systems at z-order 400, the order the burst sprite is expected at too;
    // others on the layer are left out.
    static int particlesOnPlayLayer() {
        int n = 0;
        for (const auto& child : GameScene::gamePlayLayer->getChildren())
            if (dynamic_cast<engine::ParticleSystem*>(child.get()) && child->getLocalZOrder() == 400) ++n;
        return n;
    }
    engine::Node* effects() { return scene_->effectsLayer; }
    // Looks at direct children only and returns the first match, or null. The pointer stays owned
    // by the layer, so after a node may have gone the tests search again instead of reading an old
    // pointer.
    static engine::Node* childWithFrame(const engine::Node* layer, const std::string& name) {
        for (const auto& child : layer->getChildren()) {
            auto* sprite = dynamic_cast<const engine::Sprite*>(child.get());
            if (sprite && sprite->getSpriteFrame() && sprite->getSpriteFrame()->name == name)
                return child.get();
        }
        return nullptr;
    }
};

TEST_F(RemovalTest, RemovedPieceReportsItsTargetsScoresAndExplodes) {
    // A special piece reports its own kind as well as its colour: the row eliminator of colour 2
    // gives kind 9 once and kind 2 once. The colour bomb has no colour to report and gives kind 12
    // twice.
    struct Case {
        const char* name;
        char piece;
        int specialType;
        bool marker;
        std::map<int, int> reports;
        const char* burst;  // "" none
        bool largeBlast;
    };
    const Case cases[] = {
        {"plain colour 4", '4', 0, false, {{4, 1}}, "yellow.png", false},
        {"row eliminator of colour 2", '2', 1, false, {{9, 1}, {2, 1}}, "green.png", false},
        {"column eliminator of colour 5", '5', 2, false, {{10, 1}, {5, 1}}, "red.png", false},
        {"T/L bomb of colour 1", '1', 3, false, {{11, 1}, {1, 1}}, "blue.png", true},
        {"colour bomb", 'B', 4, false, {{12, 2}}, "", false},
        {"piece with a collect marker", '3', 0, true, {{13, 1}, {3, 1}}, "orange.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        draw({std::string(1, c.piece)});
        Candy* p = at(0, 0);
        p->specialType = c.specialType;
        // The marker can only be laid once the piece is drawn. The assertion makes sure the piece
        // really carries a collectSprite, as otherwise the later check that it is null would prove
        // nothing.
        if (c.marker) {
            stones({"C"});
            scene_->stone();
            ASSERT_NE(p->collectSprite, nullptr);
        }
        // The kinds of the case become the level's targets before the removal; the same map then
        // gives the count to expect for each.
        std::vector<int> kinds;
        for (const auto& [kind, n] : c.reports) kinds.push_back(kind);
        targets(kinds);
        // The target is fixed so the percentage can be worked out: 27 * 100 / 1000 is 2.7,
        // expected as 2. Score and audio record are cleared because all cases run on one scene.
        LevelReadFromJson::target = 1000;
        scene_->score = 0;
        engine::Audio::getInstance().resetRecord();

        scene_->_resetCandyProprty(p);
        for (const auto& [kind, n] : c.reports) EXPECT_EQ(reported(kind), n) << "kind " << kind;
        EXPECT_EQ(scene_->score, 27);
        EXPECT_EQ(scene_->scorePercent, 2) << "the score bar moved (27 of 1000)";
        // The slot object outlives its piece, so p may still be read here; a type of -1 with null
        // sprites is what an emptied slot looks like.
        EXPECT_EQ(p->candyType, -1);
        EXPECT_EQ(p->sprite, nullptr);
        EXPECT_EQ(p->specialType, 0);
        EXPECT_EQ(p->collectSprite, nullptr);
        // An empty burst name, as the colour bomb has, means neither burst nor particles nor
        // sound.
        if (*c.burst) {
            engine::Node* burst = childWithFrame(GameScene::gamePlayLayer, c.burst);
            ASSERT_NE(burst, nullptr);
            EXPECT_EQ(burst->getLocalZOrder(), 400);
            // No frame has been stepped since the removal, so the burst is still at its starting
            // scale of 0.
            EXPECT_EQ(burst->getScale(), 0);
            EXPECT_TRUE(burst->isCascadeColorEnabled());
            EXPECT_EQ(burst->getPosition().x, Utility::get_X_and_Y(0, 0).x);
            EXPECT_EQ(particlesOnPlayLayer(), 1);
            EXPECT_EQ(engine::Audio::getInstance().lastEffect(), "sound/match3.ogg");
        } else {
            EXPECT_EQ(particlesOnPlayLayer(), 0);
            EXPECT_EQ(engine::Audio::getInstance().effectsPlayed(), 0) << "a colour bomb does not explode";
        }
        // The large blast puts one sprite of each of the three explosion frames on the effects
        // layer, hence 3; the other pieces leave that layer without any.
        const int explosions = countFrame(effects(), "explosion0.png") +
                               countFrame(effects(), "explosion1.png") +
                               countFrame(effects(), "explosion2.png");
        EXPECT_EQ(explosions, c.largeBlast ? 3 : 0);
        stepSeconds(1.2f);  // effects of this case end before the next board
    }
}

TEST_F(RemovalTest, BurstGrowsAndVanishesAndItsParticlesGo) {
    draw({"1"});
    scene_->_resetCandyProprty(at(0, 0));
    engine::Node* burst = childWithFrame(GameScene::gamePlayLayer, "blue.png");
    ASSERT_NE(burst, nullptr);
    // The burst is timed against the cached "default" animation, so the steps follow its duration:
    // near full size at half of it, gone just after the whole.
    const float d = engine::AnimationCache::getInstance().getAnimation("default")->getDuration();
    stepSeconds(d / 2);
    EXPECT_NEAR(burst->getScale(), 1.0f, 0.05f);
    stepSeconds(d / 2 + 0.05f);
    EXPECT_EQ(childWithFrame(GameScene::gamePlayLayer, "blue.png"), nullptr);
    // The particles get one more second, as they may outlast the burst sprite.
    stepSeconds(1.0f);
    EXPECT_EQ(particlesOnPlayLayer(), 0);
}

TEST_F(RemovalTest, TLBombBlastIsStaggeredAndShakesBothLayersBack) {
    draw({"1"});
    at(0, 0)->specialType = 3;
    // Both positions are taken before the removal, because the shake has to bring each layer back
    // to where it stood.
    const engine::Vec2 playAt = GameScene::gamePlayLayer->getPosition();
    const engine::Vec2 effectsAt = effects()->getPosition();
    scene_->_resetCandyProprty(at(0, 0));
    engine::Node* e[3];
    // All three explosions exist at once with scale 0. The stagger lies in when each starts to
    // grow, not in when it is created.
    for (int i = 0; i < 3; ++i) {
        e[i] = childWithFrame(effects(), "explosion" + std::to_string(i) + ".png");
        ASSERT_NE(e[i], nullptr);
        EXPECT_EQ(e[i]->getLocalZOrder(), 100);
        EXPECT_EQ(e[i]->getScale(), 0);
    }
    stepFrames(6);  // 0.1 s
    EXPECT_GT(e[0]->getScale(), 0);
    EXPECT_EQ(e[1]->getScale(), 0) << "waits 0.15 s";
    EXPECT_EQ(e[2]->getScale(), 0) << "waits 0.2 s";
    EXPECT_NE(GameScene::gamePlayLayer->getPosition().x, playAt.x) << "shaking";
    // Ten frames in all fall between the two waits of 0.15 s and 0.2 s, so the second explosion
    // has begun and the third has not.
    stepFrames(4);  // 0.167 s
    EXPECT_GT(e[1]->getScale(), 0);
    EXPECT_EQ(e[2]->getScale(), 0);
    stepSeconds(0.2f);  // 0.367 s: the shake is over
    EXPECT_NEAR(GameScene::gamePlayLayer->getPosition().x, playAt.x, 1e-3);
    EXPECT_NEAR(GameScene::gamePlayLayer->getPosition().y, playAt.y, 1e-3);
    EXPECT_NEAR(effects()->getPosition().x, effectsAt.x, 1e-3);
    EXPECT_NEAR(effects()->getPosition().y, effectsAt.y, 1e-3);
    stepSeconds(0.25f);  // 0.617 s: the last one has faded
    EXPECT_EQ(countFrame(effects(), "explosion0.png") + countFrame(effects(), "explosion1.png") +
                  countFrame(effects(), "explosion2.png"),
              0);
}

// An item (type 6), an empty slot and a null pointer must each pass through the removal without
// effect: no points, no particles, and the item keeps its sprite.
TEST_F(RemovalTest, ItemsAndEmptySlotsAreNotRemoved) {
    draw({"I_"});
    scene_->_resetCandyProprty(at(0, 0));
    scene_->_resetCandyProprty(at(0, 1));
    scene_->_resetCandyProprty(nullptr);
    EXPECT_EQ(at(0, 0)->candyType, 6);
    EXPECT_NE(at(0, 0)->sprite, nullptr);
    EXPECT_EQ(scene_->score, 0);
    EXPECT_EQ(particlesOnPlayLayer(), 0);
}

TEST_F(RemovalTest, BombCandyCountdownGoesWithItsSprite) {
    draw({"2"});
    Candy* p = at(0, 0);
    auto label = engine::Label::createWithBMFont("res/fonts-export.fnt", "7");
    ASSERT_NE(label, nullptr);
    // The label hangs on the sprite while the slot refers to it by a plain pointer. When the
    // sprite goes, that pointer must be cleared too, or it would refer to a label no longer on the
    // board.
    p->sprite->addChild(label, 20);
    p->bombLabel = label.get();
    scene_->_resetCandyProprty(p);
    EXPECT_EQ(p->bombLabel, nullptr);
}

TEST_F(RemovalTest, ColourNames) {
    // Only colours 1 to 5 have a name; 0, 12 and -1 stand for values outside that range and give
    // an empty string.
    const std::pair<int, const char*> names[] = {{1, "blue"}, {2, "green"}, {3, "orange"}, {4, "yellow"},
                                                 {5, "red"},  {0, ""},      {12, ""},      {-1, ""}};
    for (const auto& [colour, name] : names) EXPECT_EQ(GameScene::getMatchSpriteName(colour), name) << colour;
}

}  // namespace
