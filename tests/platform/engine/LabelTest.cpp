/*
 * Lays out labels and checks their content size and the glyph quads they add to a render queue.
 * The bitmap tests use a tiny font copied into a temporary asset root; the TrueType test needs a
 * system font and is skipped without it. Resource caches are cleared before and after each test,
 * so that a font or texture loaded from one temporary root is not reused with the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "EngineTestFiles.h"
#include "platform/engine/Label.h"
#include "platform/engine/RenderQueue.h"

using engine::Label;
using engine::RenderQueue;
using engine::TextAlign;

namespace {

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::clearResourceCaches();
        std::ifstream in(std::string(BONBON_TEST_FIXTURES) + "/engine/tiny.fnt");
        std::stringstream s;
        s << in.rdbuf();
        root.writeText("tiny.fnt", s.str());
        // The size matters: the texture coordinates checked below are pixel positions divided by
        // 32 and 16.
        root.writePng("tiny.png", 32, 16);
    }
    void TearDown() override { enginetest::clearResourceCaches(); }

    // Glyph quads in the label's own coordinates (anchor moved to the origin).
    static RenderQueue layout(Label& label) {
        // This changes the label itself, so its original anchor has to be checked before the call.
        label.setAnchorPoint(engine::Vec2(0, 0));
        RenderQueue q;
        label.visit(q, engine::AffineTransform::identity(), true);
        return q;
    }
    static void expectQuad(const RenderQueue& q, size_t i, float left, float bottom, float right, float top) {
        // A quad is four vertices in a row, with the bottom left corner at 0 and the top right at
        // 2. Comparing these two fixes the rectangle.
        const auto* v = &q.vertices()[i * 4];
        EXPECT_FLOAT_EQ(v[0].x, left) << "quad " << i;
        EXPECT_FLOAT_EQ(v[0].y, bottom) << "quad " << i;
        EXPECT_FLOAT_EQ(v[2].x, right) << "quad " << i;
        EXPECT_FLOAT_EQ(v[2].y, top) << "quad " << i;
    }
    enginetest::TempAssetRoot root;
};

}  // namespace

TEST_F(LabelTest, BitmapLayoutUsesOffsetsAdvancesAndKerning) {
    auto label = Label::createWithBMFont("tiny.fnt", "AV.");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    // 9 (A) - 2 (kerning A,V) + 8 (V) + 4 (.) = 19 wide, one line of 12.
    EXPECT_EQ(label->getContentSize(), engine::Size(19, 12));
    RenderQueue q = layout(*label);
    ASSERT_EQ(q.quadCount(), 3u);
    EXPECT_EQ(q.drawCallCount(), 1);
    // A is drawn 1 to the right of its pen position 0. The pen then stands at 9 - 2 = 7, where V
    // begins, and after V at 7 + 8 = 15, so the dot, also drawn 1 to the right, starts at 16.
    expectQuad(q, 0, 1, 0, 9, 10);
    expectQuad(q, 1, 7, 0, 15, 10);
    expectQuad(q, 2, 16, 0, 18, 2);
    // Texture coordinates of 'V' (x 10..18, y 0..10 of 32x16), v = 0 at the top.
    const auto* v = &q.vertices()[4];
    EXPECT_FLOAT_EQ(v[0].u, 10.0f / 32);
    EXPECT_FLOAT_EQ(v[0].v, 10.0f / 16);
    EXPECT_FLOAT_EQ(v[2].u, 18.0f / 32);
    EXPECT_FLOAT_EQ(v[2].v, 0);
}

TEST_F(LabelTest, LinesAreStackedAndAligned) {
    struct Case {
        TextAlign align;
        // The line "A" is 9 wide and "AV" 15, which leaves 6 to share out: none, half or all of it
        // goes before the A.
        float firstLineShift;
    } cases[] = {{TextAlign::Left, 0}, {TextAlign::Center, 3}, {TextAlign::Right, 6}};
    for (const auto& c : cases) {
        auto label = Label::createWithBMFont("tiny.fnt", "A\nAV", c.align);
        ASSERT_TRUE(label);
        // Widest line "AV" = 15; two lines of 12.
        EXPECT_EQ(label->getContentSize(), engine::Size(15, 24));
        RenderQueue q = layout(*label);
        ASSERT_EQ(q.quadCount(), 3u);
        // The first line is on top, raised by one line height of 12. The second is the widest, so
        // it stays at the same place under each alignment.
        expectQuad(q, 0, 1 + c.firstLineShift, 12, 9 + c.firstLineShift, 22);
        expectQuad(q, 1, 1, 0, 9, 10);
    }
}

TEST_F(LabelTest, SetStringRelayoutsAndUnknownCharactersAreLeftOut) {
    auto label = Label::createWithBMFont("tiny.fnt", "A");
    EXPECT_EQ(label->getContentSize(), engine::Size(9, 12));
    label->setString("A A");
    EXPECT_EQ(label->getString(), "A A");
    // 9 + 4 + 9: the space moves the pen by 4.
    EXPECT_EQ(label->getContentSize(), engine::Size(22, 12));
    // The font lacks z, and a lone 0xff byte is not valid UTF-8. Neither takes up width, so 9 + 9
    // = 18 remains.
    label->setString("AzA\xff");
    EXPECT_EQ(label->getContentSize(), engine::Size(18, 12));
    label->setString("");
    EXPECT_EQ(label->getContentSize(), engine::Size(0, 0));
    EXPECT_EQ(layout(*label).quadCount(), 0u);
}

TEST_F(LabelTest, TextColourTintsTheGlyphs) {
    auto label = Label::createWithBMFont("tiny.fnt", "A");
    label->setTextColor({255, 0, 0, 255});
    RenderQueue q = layout(*label);
    EXPECT_EQ(q.vertices()[0].r, 255);
    EXPECT_EQ(q.vertices()[0].g, 0);
    // Replaces the red set before instead of mixing with it; multiplying the two would have left
    // green at 0.
    label->setColor({0, 255, 0});
    EXPECT_EQ(label->getColor(), (engine::Color3B{0, 255, 0}));
    q = layout(*label);
    EXPECT_EQ(q.vertices()[0].g, 255);
    EXPECT_EQ(q.vertices()[0].r, 0);
    label->setTextColor({255, 255, 255, 128});  // premultiplied
    q = layout(*label);
    // White at alpha 128 is stored as 255 * 128 / 255 = 128 in the colour channels.
    EXPECT_EQ(q.vertices()[0].r, 128);
    EXPECT_EQ(q.vertices()[0].a, 128);
}

TEST_F(LabelTest, MissingFontsGiveNull) {
    EXPECT_EQ(Label::createWithBMFont("nope.fnt", "1"), nullptr);
    EXPECT_EQ(Label::createWithTTF("1", "nope.ttf", 20), nullptr);
}

TEST_F(LabelTest, TrueTypeRendersIntoATexture) {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "needs fonts-dejavu-core";
    auto label = Label::createWithTTF("12", font, 30);
    ASSERT_TRUE(label);
    const engine::Size two = label->getContentSize();
    EXPECT_GT(two.width, 10);
    EXPECT_GT(two.height, 20);
    label->setString("1234");
    // Twice as many digits should be about twice as wide; the factor 1.5 leaves room for margins
    // and rounding.
    EXPECT_GT(label->getContentSize().width, two.width * 1.5f);
    EXPECT_EQ(label->getContentSize().height, two.height);
    label->setTextColor({0, 0, 255, 255});
    RenderQueue q = layout(*label);
    // The whole text is one picture and so one quad, unlike the bitmap font with its quad for each
    // glyph.
    ASSERT_EQ(q.quadCount(), 1u);
    EXPECT_EQ(q.vertices()[0].b, 255);
    EXPECT_EQ(q.vertices()[0].r, 0);
    EXPECT_FLOAT_EQ(q.vertices()[2].x, label->getContentSize().width);

    label->setString("12\n34");
    EXPECT_GT(label->getContentSize().height, two.height * 1.5f);
    label->enableOutline({0, 0, 0, 255}, 2);
    EXPECT_GT(label->getContentSize().height, two.height * 1.5f);
    label->setString("");
    EXPECT_EQ(label->getContentSize(), engine::Size(0, 0));
    EXPECT_EQ(layout(*label).quadCount(), 0u);

    EXPECT_EQ(Label::createWithTTF("1", font, 0), nullptr);
    // A size far too large is refused with null, just like a size of 0.
    EXPECT_EQ(Label::createWithTTF("1", font, 1e9f), nullptr);
}
