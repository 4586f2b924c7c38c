// The parts of a frame drawn again when only some quads changed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/internal/RedrawRegions.h"

namespace engine {
namespace {

// 480 * 800 = 384000 pixels, the measure for the large changes in the last test.
constexpr FrameTarget::Box kArea{0, 0, 480, 800};

// Adds up box areas, so it equals the pixels covered only while the boxes do not overlap.
long pixels(const std::vector<FrameTarget::Box>& boxes) {
    long n = 0;
    for (const auto& b : boxes) n += long(b.width) * b.height;
    return n;
}

// The comparisons are strict: boxes that merely share an edge, such as 0..10 and 10..20, do not
// overlap.
bool overlap(const FrameTarget::Box& a, const FrameTarget::Box& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(RedrawRegionsTest, AChangedQuadIsRoundedOutAndPaddedByAPixel) {
    // Half units at 2 pixels a unit: 10.25..20.75 in pixels becomes 9..22.
    AffineTransform toPixels{2, 0, 0, 2, 0, 0};
    auto boxes = redrawRegions({Rect(5.125f, 5.125f, 5.25f, 5.25f)}, toPixels, kArea);
    ASSERT_TRUE(boxes);
    ASSERT_EQ(boxes->size(), 1u);
    // 10.25 rounds down to 10 and 20.75 up to 21; one pixel of padding on either side gives 9..22,
    // a width of 13.
    EXPECT_EQ((*boxes)[0].x, 9);
    EXPECT_EQ((*boxes)[0].y, 9);
    EXPECT_EQ((*boxes)[0].width, 13);
    EXPECT_EQ((*boxes)[0].height, 13);
}

TEST(RedrawRegionsTest, BoxesStayInsideTheGameArea) {
    const FrameTarget::Box area{40, 0, 400, 800};
    // With an identity transform the first rect spans 20..80 by -30..30 and sticks out left and
    // below; the second spans 430..530 by 790..890 and passes the far edges at 440 and 800.
    auto boxes = redrawRegions({Rect(20, -30, 60, 60), Rect(430, 790, 100, 100)}, {}, area);
    ASSERT_TRUE(boxes);
    ASSERT_EQ(boxes->size(), 2u);
    for (const auto& b : *boxes) {
        EXPECT_GE(b.x, area.x);
        EXPECT_GE(b.y, area.y);
        EXPECT_LE(b.x + b.width, area.x + area.width);
        EXPECT_LE(b.y + b.height, area.y + area.height);
    }
    // Wholly outside: nothing to draw.
    auto none = redrawRegions({Rect(0, 0, 20, 20), Rect(460, 10, 30, 30)}, {}, area);
    // An empty list and no list mean different things: empty is nothing to draw, no value is the
    // whole frame.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(RedrawRegionsTest, OverlappingPlacesJoinAndFarOnesStayApart) {
    // A piece moved a little: its old and new place are one box; a cloud far off is another.
    auto boxes =
        redrawRegions({Rect(100, 100, 40, 40), Rect(104, 102, 40, 40), Rect(300, 600, 30, 20)}, {}, kArea);
    ASSERT_TRUE(boxes);
    ASSERT_EQ(boxes->size(), 2u);
    EXPECT_FALSE(overlap((*boxes)[0], (*boxes)[1]));
    // 99..145 x 99..143 (the two places, a pixel round) and 299..331 x 599..621.
    EXPECT_EQ(pixels(*boxes), 46L * 44 + 32L * 22);
}

TEST(RedrawRegionsTest, ManyPlacesBecomeAFewBoxesThatCoverThemAll) {
    std::vector<Rect> changed;
    // The squares step 50 across and 80 up, from (20, 30) to (420, 670), so no two touch and any
    // joining is done to limit the count.
    for (int i = 0; i < 9; ++i) changed.emplace_back(float(20 + 50 * i), float(30 + 80 * i), 6, 6);
    auto boxes = redrawRegions(changed, {}, kArea);
    ASSERT_TRUE(boxes);
    ASSERT_LE(boxes->size(), kMaxRedrawRegions);
    for (const Rect& r : changed) {
        bool covered = false;
        // One box has to hold the whole rect; being covered by two boxes in part does not count.
        for (const auto& b : *boxes)
            covered |=
                b.x <= r.minX() && b.y <= r.minY() && b.x + b.width >= r.maxX() && b.y + b.height >= r.maxY();
        EXPECT_TRUE(covered) << r.minX() << "," << r.minY();
    }
    // Joining two boxes can make the result run into a third, so every pair is compared.
    for (size_t i = 0; i < boxes->size(); ++i)
        for (size_t j = i + 1; j < boxes->size(); ++j) EXPECT_FALSE(overlap((*boxes)[i], (*boxes)[j]));
}

TEST(RedrawRegionsTest, ALargeChangeOrABrokenPlaceDrawsTheWholeFrame) {
    // 480 * 120 is 15% of the area and 480 * 90 is 11.25%; the limit lies between them.
    EXPECT_FALSE(redrawRegions({Rect(0, 0, 480, 120)}, {}, kArea));
    EXPECT_TRUE(redrawRegions({Rect(0, 0, 480, 90)}, {}, kArea));
    const float inf = std::numeric_limits<float>::infinity();
    // Infinite or NaN coordinates cannot be converted to pixel integers, so no box can be trusted
    // to cover them.
    EXPECT_FALSE(redrawRegions({Rect(0, 0, inf, 10)}, {}, kArea));
    EXPECT_FALSE(redrawRegions({Rect(std::nanf(""), 0, 10, 10)}, {}, kArea));
}

}  // namespace
}  // namespace engine
