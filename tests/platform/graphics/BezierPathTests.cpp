// Bezier paths: arc directions, rounded rectangles with their radius limit, lengths, trimming and
// points along the path; fonts by name with their fallback.
#include "platform/graphics/BezierPath.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"

#include <gtest/gtest.h>

#include <numbers>

using gfx::BezierPath;
using gfx::Point;
constexpr double pi = std::numbers::pi;

namespace {
bool near(Point a, Point b, double tolerance = 1e-6) { return std::hypot(a.x - b.x, a.y - b.y) < tolerance; }
} // namespace

TEST(BezierPath, ArcsTurnClockwiseOnScreenWhenAnglesGrow) {
    // From the top, clockwise: a quarter of the way round is the right-hand side.
    auto clockwise = BezierPath::arc({0, 0}, 10, -pi / 2, 3 * pi / 2, true);
    EXPECT_TRUE(near(clockwise.pointAtFraction(0), {0, -10}));
    EXPECT_TRUE(near(clockwise.pointAtFraction(0.25), {10, 0}, 0.01));
    EXPECT_NEAR(clockwise.length(), 2 * pi * 10, 0.01);
    // The other way round, a quarter is the left-hand side.
    auto counter = BezierPath::arc({0, 0}, 10, -pi / 2, -pi / 2 + 2 * pi, false);
    EXPECT_TRUE(near(counter.pointAtFraction(0.25), {-10, 0}, 0.01)) << "a whole turn either way is a full circle";
    // A circle from 0 to 2 pi with the flag off is a full circle too.
    EXPECT_NEAR(BezierPath::arc({0, 0}, 10, 0, 2 * pi, false).length(), 2 * pi * 10, 0.01);
    // Less than a turn: the short way in the given direction.
    EXPECT_NEAR(BezierPath::arc({0, 0}, 10, 0, pi / 2, true).length(), pi * 5, 0.01);
    EXPECT_NEAR(BezierPath::arc({0, 0}, 10, 0, pi / 2, false).length(), pi * 15, 0.01);
}

TEST(BezierPath, RoundedRectanglesLimitTheirRadiusToHalfTheShortSide) {
    // A capsule: a 6.667 x 60 bar asked for radius 30 gets 3.333.
    double b = 60.0 / 9;
    auto bar = BezierPath::roundedRect({0, 0, b, 60}, 30);
    EXPECT_NEAR(bar.length(), 2 * (60 - b) + pi * b, 0.01);
    EXPECT_TRUE(bar.contains({b / 2, 1})) << "the round end reaches the top in the middle";
    EXPECT_FALSE(bar.contains({0.2, 0.2}));
    EXPECT_NEAR(bar.bounds().height(), 60, 1e-6);
    auto oneCorner = BezierPath::roundedRect({0, 0, 20, 20}, 5, gfx::topLeft);
    EXPECT_FALSE(oneCorner.contains({0.5, 0.5}));
    EXPECT_TRUE(oneCorner.contains({19.5, 0.5}));
    EXPECT_TRUE(oneCorner.contains({0.5, 19.5}));
}

TEST(BezierPath, TrimmingTakesAStretchOfTheWholeLength) {
    BezierPath path;
    path.moveTo({0, 0});
    path.lineTo({10, 0});
    path.moveTo({0, 10});
    path.lineTo({30, 10});
    EXPECT_NEAR(path.length(), 40, 1e-9);
    auto middle = path.trimmed(0.125, 0.5); // 5 .. 20 of 40
    EXPECT_NEAR(middle.length(), 15, 1e-9);
    EXPECT_TRUE(near(middle.elements().front().point, {5, 0}));
    EXPECT_TRUE(near(middle.currentPoint(), {10, 10}));
    EXPECT_TRUE(path.trimmed(0.6, 0.6).isEmpty());
    EXPECT_TRUE(path.trimmed(0.8, 0.2).isEmpty());
    EXPECT_TRUE(near(path.pointAtFraction(0.5), {10, 10}));
}

TEST(Font, NamedFontsAndTheirFallback) {
    auto bold = gfx::Font::named("DejaVuSans-Bold", 12);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->family(), "DejaVu Sans");
    EXPECT_EQ(bold->weight(), gfx::FontWeight::bold);
    auto serif = gfx::Font::named("DejaVu Serif", 12);
    ASSERT_TRUE(serif);
    EXPECT_EQ(serif->family(), "DejaVu Serif");
    EXPECT_FALSE(gfx::Font::named("Helvetica Neue", 12));
    EXPECT_EQ(gfx::Font::namedOrSystem("Helvetica Neue", 12), gfx::Font::systemFont(12));
    EXPECT_GT(gfx::Font::systemFont(20).lineHeight(), gfx::Font::systemFont(10).lineHeight());
    // Bold text is wider than regular text of the same size.
    gfx::TextLayout regular{"Wide text", gfx::Font::systemFont(24)};
    gfx::TextLayout heavy{"Wide text", gfx::Font::boldSystemFont(24)};
    EXPECT_GT(heavy.measure().width, regular.measure().width);
    // Text laid out again in the width it measured breaks into the same lines.
    gfx::TextLayout paragraph{"a status text long enough to need a few lines", gfx::Font::boldSystemFont(24),
                              gfx::TextAlignment::center, 0};
    gfx::Size size = paragraph.measure({250, 250});
    EXPECT_GE(paragraph.lineCount(250), 2);
    EXPECT_EQ(paragraph.lineCount(size.width), paragraph.lineCount(250));
}
