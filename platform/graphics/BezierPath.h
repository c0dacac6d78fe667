#pragma once
// A vector path of lines and cubic curves in points, y growing downwards. Shape layers stroke and
// fill it, masks clip to it, and "position" animations follow it. Arcs and rounded rectangles are
// turned into cubic curves when they are added, so a path is only ever four kinds of element.
//
// Angles are in radians from the +x axis; with y growing downwards a growing angle turns
// clockwise on screen, so `clockwise` arcs run from the start angle upwards to the end angle.
#include "platform/graphics/Geometry.h"

#include <vector>

namespace gfx {

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

// The corners of a rectangle as bits, in the same numbering as a layer's masked corners.
enum RectCorner : unsigned {
    topLeft = 1,     // min x, min y
    topRight = 2,    // max x, min y
    bottomLeft = 4,  // min x, max y
    bottomRight = 8, // max x, max y
    allCorners = 15,
};

class BezierPath {
public:
    struct Element {
        enum class Kind { move, line, curve, close };
        Kind kind = Kind::move;
        Point point; // end point (move, line, curve); the subpath's start for close
        Point control1, control2;
        friend bool operator==(const Element&, const Element&) = default;
    };

    // One subpath flattened into straight pieces.
    struct Polyline {
        std::vector<Point> points;
        bool closed = false;
    };

    BezierPath() = default;

    static BezierPath rect(const Rect& r);
    static BezierPath oval(const Rect& r);
    // Corners rounded with circular arcs; the radius is limited to half the shorter side.
    static BezierPath roundedRect(const Rect& r, double cornerRadius, unsigned corners = allCorners);
    static BezierPath arc(Point center, double radius, double startAngle, double endAngle, bool clockwise);

    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point end, Point control1, Point control2);
    // Continues the current subpath (or starts one) with a line to the arc's start, then the arc.
    // Angles apart by a whole turn or more give a full circle in the given direction.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void close();
    void append(const BezierPath& other);

    BezierPath transformed(const AffineTransform& t) const;

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    Point currentPoint() const { return current_; }
    // The smallest rectangle holding every point of the path (curves included, control points not).
    Rect bounds() const;

    // Straight-line approximation no further than `tolerance` points from the curves.
    std::vector<Polyline> flattened(double tolerance = 0.02) const;
    double length() const;
    // The stretch between two fractions of the whole length (0..1, over all subpaths in order),
    // as straight pieces: what a stroke with a start and an end draws.
    BezierPath trimmed(double startFraction, double endFraction) const;
    // The point at a fraction of the whole length; the path's start for an empty path.
    Point pointAtFraction(double fraction) const;
    // Non-zero winding test.
    bool contains(Point p) const;

    friend bool operator==(const BezierPath&, const BezierPath&) = default;

private:
    std::vector<Element> elements_;
    Point current_;
    Point subpathStart_;
    bool hasCurrentPoint_ = false;
};

} // namespace gfx
