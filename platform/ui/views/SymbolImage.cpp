/*
 * Draws named symbols from code and returns them as template images. systemImage looks the name up
 * in the table from drawings, makes a canvas whose transform maps a 100-unit design square onto
 * the image, and runs the drawing function with a Pen carrying the weight. Drawing functions add
 * shapes with fill and stroke and cut details out with the erase calls, so order matters: a cut
 * affects just what is already drawn. The same table answers exists and names.
 */
#include "platform/ui/views/SymbolImage.h"

#include "platform/graphics/VectorCanvas.h"
#include "platform/ui/views/Screen.h"

#include <cmath>
#include <map>
#include <numbers>

namespace ui {

namespace {

using gfx::BezierPath;
using gfx::Point;
constexpr double pi = std::numbers::pi;
// The finished image is a template, so its opacity is what shows and this colour is replaced when
// it is tinted.
const gfx::Color ink = gfx::Color::black();

// Drawings are made in a 100 x 100 design square, y down; `w` is the weight's line factor.
struct Pen {
    gfx::VectorCanvas& canvas;
    double w;
    double unit; // points per design unit: strokes are given in design units

    // Fills ignore the weight; it changes only stroked and line-erased parts.
    void fill(const BezierPath& p) { canvas.fill(p, ink); }
    void stroke(const BezierPath& p, double width, gfx::LineCap cap = gfx::LineCap::round) {
        // The width is converted to points here: a width of 10 at weight factor 1.0 and 0.1764
        // points per unit gives 1.764 points.
        canvas.stroke(p, ink, width * w * unit, cap, gfx::LineJoin::round);
    }
    void erase(const BezierPath& p) { canvas.eraseFill(p); }
    void eraseLine(const BezierPath& p, double width) { canvas.eraseStroke(p, width * w * unit); }
};

// Joins the points in order. Pass closed as false for lines to be stroked, or an extra edge joins
// the last point to the first.
BezierPath poly(std::initializer_list<Point> points, bool closed = true) {
    BezierPath p;
    bool first = true;
    for (Point q : points) {
        first ? p.moveTo(q) : p.lineTo(q);
        first = false;
    }
    if (closed)
        p.close();
    return p;
}

BezierPath circle(double cx, double cy, double r) { return BezierPath::oval({cx - r, cy - r, 2 * r, 2 * r}); }

BezierPath star(double cx, double cy, double outer, double inner) {
    BezierPath p;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between the outer and inner radius. Starting at
        // -pi/2 with y down puts the first at the top: for starFill that is (50, 54 - 46) = (50,
        // 8).
        double angle = -pi / 2 + i * pi / 5, r = i % 2 ? inner : outer;
        Point q{cx + r * std::cos(angle), cy + r * std::sin(angle)};
        i == 0 ? p.moveTo(q) : p.lineTo(q);
    }
    p.close();
    return p;
}

// Each drawing is one function, named after its symbol.
void heartFill(Pen& p) {
    p.fill(circle(31, 38, 21));
    p.fill(circle(69, 38, 21));
    // The triangle's upper corners lie on the outer edges of the two circles (at y 48 the left
    // circle reaches x 12.5), so the outline continues without a step.
    p.fill(poly({{12.5, 48}, {87.5, 48}, {50, 88}}));
}

void docFill(Pen& p) {
    p.fill(poly({{22, 8}, {60, 8}, {80, 28}, {80, 92}, {22, 92}}));
    // Cuts the fold line just inside the corner that the page outline slants off.
    p.eraseLine(poly({{60, 10}, {60, 28}, {78, 28}}, false), 3);
}

void bookmarkFill(Pen& p) { p.fill(poly({{28, 8}, {72, 8}, {72, 92}, {50, 72}, {28, 92}})); }

void moonFill(Pen& p) {
    p.fill(circle(48, 52, 38));
    // Erasing an offset circle from the filled one leaves the crescent.
    p.erase(circle(70, 36, 32));
}

void starFill(Pen& p) { p.fill(star(50, 54, 46, 19)); }

void exclamationmarkTriangleFill(Pen& p) {
    auto triangle = poly({{50, 12}, {90, 84}, {10, 84}});
    p.fill(triangle);
    // Stroking the filled outline rounds its corners and grows it by half the line width, 4 units
    // at weight factor 1.0. The mark must be cut after this.
    p.stroke(triangle, 8);
    p.eraseLine(poly({{50, 36}, {50, 60}}, false), 7);
    p.erase(circle(50, 72, 4.5));
}

void flagFill(Pen& p) {
    p.stroke(poly({{22, 10}, {22, 92}}, false), 7);
    BezierPath cloth;
    cloth.moveTo({22, 12});
    // curveTo takes its end point first, then the two control points.
    cloth.curveTo({82, 14}, {42, 2}, {62, 24});
    cloth.lineTo({82, 54});
    cloth.curveTo({22, 52}, {62, 64}, {42, 42});
    cloth.close();
    p.fill(cloth);
}

void envelopeFill(Pen& p) {
    p.fill(BezierPath::roundedRect({8, 22, 84, 56}, 7));
    p.eraseLine(poly({{12, 27}, {50, 56}, {88, 27}}, false), 5);
}

void questionmarkDiamondFill(Pen& p) {
    auto diamond = poly({{50, 6}, {94, 50}, {50, 94}, {6, 50}});
    p.fill(diamond);
    p.stroke(diamond, 6);
    // With y down, the arc runs from the left end (38, 40) over the top and round to the bottom
    // (50, 52), three quarters of a turn; the line then adds the stem down to y 60, above the dot.
    BezierPath mark = BezierPath::arc({50, 40}, 12, pi, 2.5 * pi, true);
    mark.lineTo({50, 60});
    p.eraseLine(mark, 8);
    p.erase(circle(50, 72, 5));
}

void boltFill(Pen& p) { p.fill(poly({{60, 4}, {16, 56}, {46, 56}, {38, 96}, {84, 42}, {54, 42}, {64, 4}})); }

// The two paths mirror each other about y 50 (each y becomes 100 minus y), so a change to one
// belongs in the other too.
void shuffle(Pen& p) {
    BezierPath a, b;
    a.moveTo({8, 30});
    a.lineTo({30, 30});
    a.curveTo({68, 70}, {50, 30}, {48, 70});
    a.lineTo({88, 70});
    b.moveTo({8, 70});
    b.lineTo({30, 70});
    b.curveTo({68, 30}, {50, 70}, {48, 30});
    b.lineTo({88, 30});
    p.stroke(a, 7);
    p.stroke(b, 7);
    p.stroke(poly({{78, 20}, {89, 30}, {78, 40}}, false), 7);
    p.stroke(poly({{78, 60}, {89, 70}, {78, 80}}, false), 7);
}

void ejectFill(Pen& p) {
    p.fill(poly({{50, 12}, {90, 58}, {10, 58}}));
    p.fill(BezierPath::roundedRect({10, 68, 80, 16}, 4));
}

void creditcardFill(Pen& p) {
    p.fill(BezierPath::roundedRect({6, 20, 88, 60}, 9));
    // The stripe spans the card's full width, so it splits the card into two separate pieces.
    p.erase(BezierPath::rect({6, 32, 88, 12}));
    p.erase(BezierPath::roundedRect({16, 60, 22, 8}, 2));
}

void rotateRightFill(Pen& p) {
    p.fill(BezierPath::roundedRect({12, 42, 52, 48}, 7));
    p.stroke(BezierPath::arc({46, 48}, 30, 1.1 * pi, 1.75 * pi, true), 7);
    // The arrowhead is placed from an angle a little past the arc's end at 1.75 pi, on the same
    // circle, so it continues the curve.
    Point tip{46 + 30 * std::cos(1.85 * pi), 48 + 30 * std::sin(1.85 * pi)};
    p.fill(poly({{tip.x + 6, tip.y + 4}, {tip.x - 12, tip.y - 10}, {tip.x - 8, tip.y + 14}}));
}

void handThumbsupFill(Pen& p) {
    p.fill(BezierPath::roundedRect({36, 44, 50, 48}, 10));
    // The thumb is a thick line, so it alone changes with the weight; the palm and cuff are fills.
    p.stroke(poly({{54, 50}, {62, 12}}, false), 16);
    p.fill(BezierPath::roundedRect({10, 46, 20, 46}, 4));
}

// Each y is 100 minus the one in handThumbsupFill, for example 12 becomes 88, so the two must be
// edited together.
void handThumbsdownFill(Pen& p) {
    // The thumbs-up turned upside down.
    p.fill(BezierPath::roundedRect({36, 8, 50, 48}, 10));
    p.stroke(poly({{54, 50}, {62, 88}}, false), 16);
    p.fill(BezierPath::roundedRect({10, 8, 20, 46}, 4));
}

void handRaisedFill(Pen& p) {
    p.fill(BezierPath::roundedRect({26, 44, 54, 50}, 18));
    // The fingers start at y 52, inside the palm, so they join it. They stand 13 apart and are 11
    // wide at factor 1.0, leaving gaps of 2.
    for (auto [x, top] : {std::pair{33.0, 16.0}, {46.0, 9.0}, {59.0, 11.0}, {72.0, 20.0}})
        p.stroke(poly({{x, 52}, {x, top}}, false), 11);
    p.stroke(poly({{28, 74}, {14, 54}}, false), 12);
}

void cartFill(Pen& p) {
    p.fill(poly({{24, 24}, {92, 24}, {82, 60}, {30, 60}}));
    p.stroke(poly({{6, 12}, {18, 12}, {32, 72}, {84, 72}}, false), 6);
    p.fill(circle(36, 85, 7));
    p.fill(circle(78, 85, 7));
}

void magnifyingglass(Pen& p) {
    p.stroke(circle(42, 42, 27), 8);
    // The handle starts about 28.3 from the lens centre, within the ring's stroke (23 to 31 at
    // factor 1.0), so no gap shows.
    p.stroke(poly({{62, 62}, {88, 88}}, false), 11);
}

void checkmark(Pen& p) { p.stroke(poly({{14, 54}, {40, 79}, {88, 22}}, false), 10); }

void xmark(Pen& p) {
    p.stroke(poly({{20, 20}, {80, 80}}, false), 10);
    p.stroke(poly({{80, 20}, {20, 80}}, false), 10);
}

void minus(Pen& p) { p.stroke(poly({{16, 50}, {84, 50}}, false), 12); }

void plus(Pen& p) {
    p.stroke(poly({{16, 50}, {84, 50}}, false), 10);
    p.stroke(poly({{50, 16}, {50, 84}}, false), 10);
}

void arrowLeftAndRightCircleFill(Pen& p) {
    p.fill(circle(50, 50, 47));
    p.eraseLine(poly({{24, 50}, {76, 50}}, false), 7);
    p.eraseLine(poly({{37, 37}, {24, 50}, {37, 63}}, false), 7);
    p.eraseLine(poly({{63, 37}, {76, 50}, {63, 63}}, false), 7);
}

using Drawing = void (*)(Pen&);

// Adding a symbol takes a drawing function and an entry here; lookup and listing follow. The keys
// are views of string literals, so they stay valid for the whole run.
const std::map<std::string_view, Drawing, std::less<>>& drawings() {
    static const std::map<std::string_view, Drawing, std::less<>> table = {
        {"heart.fill", heartFill},
        {"doc.fill", docFill},
        {"bookmark.fill", bookmarkFill},
        {"moon.fill", moonFill},
        {"star.fill", starFill},
        {"exclamationmark.triangle.fill", exclamationmarkTriangleFill},
        {"flag.fill", flagFill},
        {"envelope.fill", envelopeFill},
        {"questionmark.diamond.fill", questionmarkDiamondFill},
        {"bolt.fill", boltFill},
        {"shuffle", shuffle},
        {"eject.fill", ejectFill},
        {"creditcard.fill", creditcardFill},
        {"rotate.right.fill", rotateRightFill},
        {"hand.thumbsup.fill", handThumbsupFill},
        {"hand.thumbsdown.fill", handThumbsdownFill},
        {"hand.raised.fill", handRaisedFill},
        {"cart.fill", cartFill},
        {"magnifyingglass", magnifyingglass},
        {"checkmark", checkmark},
        {"xmark", xmark},
        {"minus", minus},
        {"plus", plus},
        {"arrow.left.and.right.circle.fill", arrowLeftAndRightCircleFill},
    };
    return table;
}

double weightFactor(gfx::FontWeight weight) {
    static constexpr double factors[] = {0.5, 0.65, 0.8, 1.0, 1.15, 1.3, 1.45, 1.65, 1.85};
    // The weight's numeric value is the index, so it must lie in 0 to 8, ordered from thin to
    // heavy; index 3 is the neutral 1.0.
    return factors[static_cast<int>(weight)];
}

double scaleFactor(SymbolImage::Scale scale) {
    switch (scale) {
    case SymbolImage::Scale::small: return 0.8;
    case SymbolImage::Scale::large: return 1.3;
    case SymbolImage::Scale::medium: break;
    }
    return 1.0;
}

} // namespace

gfx::Size SymbolImage::imageSize(const Configuration& configuration) {
    // Rounded up to whole points: 17 points at medium scale gives 20.4, so a side of 21.
    double side = std::ceil(configuration.pointSize * scaleFactor(configuration.scale) * 1.2);
    return {side, side};
}

std::shared_ptr<Image> SymbolImage::systemImage(std::string_view name, const Configuration& configuration) {
    auto found = drawings().find(name);
    // Written as a negated comparison so that a NaN point size is refused along with zero and
    // negative ones.
    if (found == drawings().end() || !(configuration.pointSize > 0))
        return nullptr;
    gfx::Size size = imageSize(configuration);
    double scale = Screen::main().scale();
    auto canvas = gfx::VectorCanvas::make(size, scale);
    if (!canvas)
        return nullptr;
    // A margin of a tenth keeps round caps and joins inside the square.
    double margin = size.width * 0.08, unit = (size.width - 2 * margin) / 100;
    // The margin is in points, so the shift has to follow the scaling. For a side of 21 the margin
    // is 1.68 and the unit 0.1764, so design coordinates 0 and 100 land at 1.68 and 19.32.
    canvas->setTransform(
        gfx::AffineTransform::scale(unit, unit).concatenating(gfx::AffineTransform::translation(margin, margin)));
    Pen pen{*canvas, weightFactor(configuration.weight), unit};
    found->second(pen);
    // The bitmap is taken after the drawing has run, and is given the same scale as the canvas so
    // that the image keeps its size in points.
    auto image = Image::make(canvas->bitmap(), scale);
    return image ? image->withRenderingMode(Image::RenderingMode::alwaysTemplate) : nullptr;
}

// Checks the name alone; systemImage can still return null for a known name, as with a point size
// of zero.
bool SymbolImage::exists(std::string_view name) { return drawings().find(name) != drawings().end(); }

const std::vector<std::string_view>& SymbolImage::names() {
    static const std::vector<std::string_view> list = [] {
        std::vector<std::string_view> names;
        // The map iterates in key order, so the list is sorted by name.
        for (auto& [name, drawing] : drawings())
            names.push_back(name);
        return names;
    }();
    return list;
}

} // namespace ui
