/*
 * Tests how a menu turns touches into item activations. The fixture runs a scene with two pictures
 * in a temporary asset root, and the tests feed begin, move and end events straight to the
 * Director's dispatcher. Each item's callback adds to a counter, so a test sees both whether an
 * item fired and how often. Besides plain taps, the cases cover sliding off, switched-off input
 * and an item removed while held.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../../support/PngFile.h"
#include "../../support/TempDir.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scene.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Image-file items: "play_btn.png" is 60 x 40, "play_on.png" its selected picture.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        director().reset();
        ASSERT_TRUE(testsupport::writeSolidPng(dir_ + "/play_btn.png", 60, 40, 0xc82828ffu));
        ASSERT_TRUE(testsupport::writeSolidPng(dir_ + "/play_on.png", 60, 40, 0xc82828ffu));
        oldRoot_ = FileUtils::getInstance().getAssetRoot();
        FileUtils::getInstance().setAssetRoot(dir_);
        // The scene is already running before a test adds its menu, so show() puts the menu on a
        // live stage.
        scene_ = Scene::create();
        director().runWithScene(scene_);
        director().mainLoop(1 / 60.f);
    }
    void TearDown() override {
        director().reset();
        FileUtils::getInstance().setAssetRoot(oldRoot_);
    }
    static Director& director() { return Director::getInstance(); }
    static EventDispatcher& events() { return director().getEventDispatcher(); }

    std::shared_ptr<MenuItemImage> item(Vec2 pos, int* count) {
        // The callback keeps the bare counter pointer, so the counter must outlive every touch
        // sent to the item.
        auto it = MenuItemImage::create("play_btn.png", "play_on.png", [count](MenuItemImage*) { ++*count; });
        if (it) it->setPosition(pos);
        return it;
    }
    void show(std::shared_ptr<Menu> menu) {
        scene_->addChild(menu);
        director().mainLoop(1 / 60.f);
    }

    testsupport::TempDir tmp_{"bonbon-menu-"};
    std::string dir_ = tmp_.string(), oldRoot_;
    std::shared_ptr<Scene> scene_;
};

TEST_F(MenuTest, MissingNormalPictureGivesNoItem) {
    EXPECT_EQ(MenuItemImage::create("nope.png", "play_on.png", nullptr), nullptr);
    // Only the normal picture is required; the item takes its size from it.
    auto it = MenuItemImage::create("play_btn.png", "nope.png", nullptr);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->getContentSize(), Size(60, 40));
    it->setSelected(true);  // no selected picture: nothing to swap, no crash
    EXPECT_TRUE(it->isSelected());
}

TEST_F(MenuTest, AnItemActivatesWhenTheTouchThatSelectedItEndsOnIt) {
    int a = 0, b = 0;
    // The items are 40 high and their positions 120 apart, which leaves a gap around y 260 that
    // the last touch uses.
    auto ia = item({240, 320}, &a), ib = item({240, 200}, &b);
    auto menu = Menu::create({ia, ib});
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    show(menu);

    events().touchBegan(0, {250, 330});
    EXPECT_TRUE(ia->isSelected());
    // Pressing only selects; the callback waits for the release.
    EXPECT_EQ(a, 0);
    events().touchEnded(0, {250, 330});
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(ia->isSelected());

    // Slid off onto the other item: neither activates.
    events().touchBegan(0, {240, 320});
    // The touch stays tied to the item it began on, so sliding onto the other one must not select
    // that one instead.
    events().touchMoved(0, {240, 200});
    EXPECT_FALSE(ia->isSelected());
    EXPECT_FALSE(ib->isSelected());
    events().touchEnded(0, {240, 200});
    // Still 1 from the first tap.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);

    // Off and back on again: activates.
    events().touchBegan(0, {240, 200});
    events().touchMoved(0, {400, 700});
    events().touchMoved(0, {245, 205});
    EXPECT_TRUE(ib->isSelected());
    events().touchEnded(0, {245, 205});
    EXPECT_EQ(b, 1);

    // Between the items: nothing is taken.
    events().touchBegan(0, {240, 260});
    events().touchEnded(0, {240, 260});
    // One activation of each item from the steps above, and none from the gap.
    EXPECT_EQ(a + b, 2);
}

TEST_F(MenuTest, DisabledMenusAndItemsDoNothing) {
    int a = 0;
    auto ia = item({240, 320}, &a);
    auto menu = Menu::create({ia});
    show(menu);
    // The menu is switched off first, then the item alone with the menu back on, so each flag has
    // to block the tap by itself. The last tap shows that both can be undone.
    menu->setEnabled(false);
    events().touchBegan(0, {240, 320});
    events().touchEnded(0, {240, 320});
    menu->setEnabled(true);
    ia->setEnabled(false);
    events().touchBegan(0, {240, 320});
    events().touchEnded(0, {240, 320});
    EXPECT_EQ(a, 0);
    ia->setEnabled(true);
    events().touchBegan(0, {240, 320});
    events().touchEnded(0, {240, 320});
    EXPECT_EQ(a, 1);
}

TEST_F(MenuTest, AReleaseLostWhileInputWasOffDoesNotLeaveTheMenuDeaf) {
    int a = 0;
    auto ia = item({240, 320}, &a);
    show(Menu::create({ia}));
    events().touchBegan(0, {240, 320});
    events().setEnabled(false);
    // This release is never acted on. If the menu went on waiting for it, the next press would be
    // refused and the count would stay 0.
    events().touchEnded(0, {240, 320});
    events().setEnabled(true);
    events().touchBegan(0, {240, 320});
    events().touchEnded(0, {240, 320});
    EXPECT_EQ(a, 1);
}

TEST_F(MenuTest, AnItemRemovedWhileHeldIsNotActivated) {
    int a = 0;
    auto ia = item({240, 320}, &a);
    auto menu = Menu::create({ia});
    show(menu);
    events().touchBegan(0, {240, 320});
    // The item leaves the menu and the test drops its own pointer, so the move and the release
    // that follow must not reach for the held item.
    menu->removeChild(ia.get());
    ia.reset();
    events().touchMoved(0, {241, 320});
    events().touchEnded(0, {240, 320});
    EXPECT_EQ(a, 0);
}

}  // namespace
