/*
 * Stores a path as a list of move, line, curve and close elements and measures it through straight
 * pieces. The drawing calls keep the current point and the subpath start in step with the list,
 * and they put a move in first when there is no current point, so a list that holds anything
 * begins with a move. flattened relies on that rule. Bounds, length, trimming, points along the
 * path and the hit test each work on the polylines it returns.
 */
#include "platform/graphics/BezierPath.h"

#include <numbers>

namespace gfx {

namespace {

constexpr double pi = std::numbers::pi;
// Lengths and positions along the path are measured on a fine flattening.
constexpr double measuringTolerance = 0.002;

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Weights the four points by the cubic Bernstein polynomials; at t = 0.5 the weights are 1/8, 3/8,
// 3/8 and 1/8. At t = 1 the last weight is exactly 1 and the others 0, so a flattened curve ends
// on its end point without drift.
Point cubicAt(Point p0, Point c1, Point c2, Point p1, double t) {
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p1.x, a * p0.y + b * c1.y + c * c2.y + d * p1.y};
}

// Pieces needed so that a cubic stays within `tolerance` of its chords (Wang's bound).
int piecesFor(Point p0, Point c1, Point c2, Point p1, double tolerance) {
    // The second differences of the control points measure how far the curve bends. For (0,0),
    // (0,10), (10,10), (10,0) both dx and dy are 10, so with a tolerance of 0.02 the bound is
    // sqrt(0.75 * 14.14 / 0.02), about 23.03, and the curve gets 24 pieces.
    double dx = std::max(std::abs(p0.x - 2 * c1.x + c2.x), std::abs(c1.x - 2 * c2.x + p1.x));
    double dy = std::max(std::abs(p0.y - 2 * c1.y + c2.y), std::abs(c1.y - 2 * c2.y + p1.y));
    double bound = std::sqrt(0.75 * std::hypot(dx, dy) / tolerance);
    // A straight curve with evenly spaced controls gives 0, yet one piece is needed to reach its
    // end point. The upper limit caps the work spent on one curve.
    return std::clamp(static_cast<int>(std::ceil(bound)), 1, 1000);
}

double polylineLength(const BezierPath::Polyline& line) {
    double total = 0;
    for (size_t i = 1; i < line.points.size(); ++i)
        total += distance(line.points[i - 1], line.points[i]);
    // A closed polyline does not repeat its first point, so the piece back to the start is added
    // here.
    if (line.closed && line.points.size() > 1)
        total += distance(line.points.back(), line.points.front());
    return total;
}

// The points of a polyline with its closing piece made explicit.
std::vector<Point> openPoints(const BezierPath::Polyline& line) {
    std::vector<Point> points = line.points;
    if (line.closed && points.size() > 1)
        points.push_back(points.front());
    return points;
}

} // namespace

BezierPath BezierPath::rect(const Rect& r) {
    BezierPath path;
    path.moveTo({r.minX(), r.minY()});
    path.lineTo({r.maxX(), r.minY()});
    path.lineTo({r.maxX(), r.maxY()});
    path.lineTo({r.minX(), r.maxY()});
    path.close();
    return path;
}

BezierPath BezierPath::oval(const Rect& r) {
    // A circle of radius 1 scaled into the rectangle, starting at the right and turning clockwise.
    BezierPath unit = arc({0, 0}, 1, 0, 2 * pi, true);
    // The last curve comes back to the start except for rounding; closing marks the ends as
    // joined, and flattened then drops the doubled point.
    unit.close();
    return unit.transformed(AffineTransform::translation(r.midX(), r.midY()).scaledBy(r.width() / 2, r.height() / 2));
}

BezierPath BezierPath::roundedRect(const Rect& r, double cornerRadius, unsigned corners) {
    // For a 100 x 40 rectangle a radius of 30 becomes 20, so that two arcs on the short side meet
    // without overlapping.
    double radius = std::clamp(cornerRadius, 0.0, std::min(r.width(), r.height()) / 2);
    // A corner whose bit is not set gets radius 0: the two edges then meet at the sharp corner and
    // its arc is skipped.
    auto rad = [&](unsigned corner) { return (corners & corner) ? radius : 0.0; };
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    BezierPath path;
    path.moveTo({x0 + rad(topLeft), y0});
    path.lineTo({x1 - rad(topRight), y0});
    if (rad(topRight) > 0)
        path.addArc({x1 - radius, y0 + radius}, radius, -pi / 2, 0, true);
    path.lineTo({x1, y1 - rad(bottomRight)});
    if (rad(bottomRight) > 0)
        path.addArc({x1 - radius, y1 - radius}, radius, 0, pi / 2, true);
    path.lineTo({x0 + rad(bottomLeft), y1});
    if (rad(bottomLeft) > 0)
        path.addArc({x0 + radius, y1 - radius}, radius, pi / 2, pi, true);
    path.lineTo({x0, y0 + rad(topLeft)});
    if (rad(topLeft) > 0)
        path.addArc({x0 + radius, y0 + radius}, radius, pi, 3 * pi / 2, true);
    path.close();
    return path;
}

BezierPath BezierPath::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    BezierPath path;
    path.addArc(center, radius, startAngle, endAngle, clockwise);
    return path;
}

// Remembers the point as the subpath's start as well, which is where close returns to.
void BezierPath::moveTo(Point p) {
    elements_.push_back({Element::Kind::move, p, {}, {}});
    current_ = subpathStart_ = p;
    hasCurrentPoint_ = true;
}

void BezierPath::lineTo(Point p) {
    // With nothing to draw from, the point becomes a move. A line element at the head of the list
    // would leave flattened without a polyline to add to.
    if (!hasCurrentPoint_) {
        moveTo(p);
        return;
    }
    elements_.push_back({Element::Kind::line, p, {}, {}});
    current_ = p;
}

void BezierPath::curveTo(Point end, Point control1, Point control2) {
    // Without a current point the curve starts at its own first control point.
    if (!hasCurrentPoint_)
        moveTo(control1);
    elements_.push_back({Element::Kind::curve, end, control1, control2});
    current_ = end;
}

// Turns the angles into a signed sweep (positive is clockwise), connects to the arc's start, then
// adds one cubic for each quarter turn or part of one.
void BezierPath::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    double difference = endAngle - startAngle;
    double sweep;
    constexpr double turn = 2 * pi, epsilon = 1e-9;
    // Tested before the remainder is taken, because fmod of a whole turn is 0 and a full circle
    // would vanish.
    if (std::abs(difference) >= turn - epsilon) {
        sweep = clockwise ? turn : -turn;
    } else if (clockwise) {
        // fmod keeps the sign of the difference, so a negative remainder is lifted by a turn.
        // Clockwise from 3pi/2 to 0 the difference is -3pi/2, which becomes a sweep of pi/2.
        sweep = std::fmod(difference, turn);
        if (sweep < 0)
            sweep += turn;
    } else {
        // The mirror case, bringing the sweep to zero or below: from 0 to pi/2 counterclockwise
        // gives -3pi/2.
        sweep = -std::fmod(-difference, turn);
        if (sweep > 0)
            sweep -= turn;
    }
    Point start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    if (!hasCurrentPoint_)
        moveTo(start);
    else if (distance(current_, start) > 1e-9)
        lineTo(start);
    // The move or line to the arc's start has already been added and stays, even when there is no
    // arc to draw.
    if (sweep == 0 || radius == 0)
        return;
    // Subtracting epsilon keeps rounding from splitting an exact quarter turn in two; a full
    // circle gives 4 pieces.
    int pieces = static_cast<int>(std::ceil(std::abs(sweep) / (pi / 2) - epsilon));
    double step = sweep / pieces;
    // Handle length for a unit circle, about 0.5523 for a quarter turn. It takes the sign of step,
    // so the handles of a counterclockwise arc point the other way without a separate case.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    double angle = startAngle;
    for (int i = 0; i < pieces; ++i) {
        double a0 = angle, a1 = angle + step;
        Point p0{center.x + radius * std::cos(a0), center.y + radius * std::sin(a0)};
        Point p1{center.x + radius * std::cos(a1), center.y + radius * std::sin(a1)};
        // The tangent at angle a is (-sin a, cos a): the first handle runs forward along it from
        // p0, the second backward from p1.
        Point c1{p0.x - k * radius * std::sin(a0), p0.y + k * radius * std::cos(a0)};
        Point c2{p1.x + k * radius * std::sin(a1), p1.y - k * radius * std::cos(a1)};
        curveTo(p1, c1, c2);
        angle = a1;
    }
}

void BezierPath::close() {
    if (!hasCurrentPoint_)
        return;
    elements_.push_back({Element::Kind::close, subpathStart_, {}, {}});
    // The current point stays valid after a close, so a following lineTo draws from the subpath's
    // start.
    current_ = subpathStart_;
}

void BezierPath::append(const BezierPath& other) {
    for (const Element& e : other.elements_)
        elements_.push_back(e);
    // An empty path has no drawing position; taking over its state would lose the current point of
    // this one.
    if (!other.elements_.empty()) {
        current_ = other.current_;
        subpathStart_ = other.subpathStart_;
        hasCurrentPoint_ = other.hasCurrentPoint_;
    }
}

BezierPath BezierPath::transformed(const AffineTransform& t) const {
    BezierPath path = *this;
    for (Element& e : path.elements_) {
        e.point = t.apply(e.point);
        e.control1 = t.apply(e.control1);
        e.control2 = t.apply(e.control2);
    }
    // The drawing position has to move too, or later calls would continue from the untransformed
    // place.
    path.current_ = t.apply(current_);
    path.subpathStart_ = t.apply(subpathStart_);
    return path;
}

Rect BezierPath::bounds() const {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const Polyline& line : flattened(0.01)) {
        for (Point p : line.points) {
            // The first point sets the box, so that the origin is not included by accident. A path
            // with nothing to draw gives a zero rectangle.
            if (!any) {
                x0 = x1 = p.x, y0 = y1 = p.y, any = true;
                continue;
            }
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<BezierPath::Polyline> BezierPath::flattened(double tolerance) const {
    std::vector<Polyline> lines;
    Point current;
    for (const Element& e : elements_) {
        switch (e.kind) {
        case Element::Kind::move: lines.push_back({{e.point}, false}); break;
        case Element::Kind::line: lines.back().points.push_back(e.point); break;
        case Element::Kind::curve: {
            int pieces = piecesFor(current, e.control1, e.control2, e.point, tolerance);
            // Starts at 1 because the curve's start is already the last point of the polyline.
            for (int i = 1; i <= pieces; ++i)
                lines.back().points.push_back(cubicAt(current, e.control1, e.control2, e.point, double(i) / pieces));
            break;
        }
        case Element::Kind::close: {
            Polyline& line = lines.back();
            // A closing point equal to the start adds nothing but a zero-length piece.
            if (line.points.size() > 1 && distance(line.points.back(), line.points.front()) < 1e-9)
                line.points.pop_back();
            line.closed = true;
            // Drawing after a close starts a new subpath at the same point.
            lines.push_back({{e.point}, false});
            break;
        }
        }
        current = e.point;
    }
    // Drop the lone points left behind by a trailing close or move.
    std::erase_if(lines, [](const Polyline& line) { return line.points.size() < 2 && !line.closed; });
    return lines;
}

double BezierPath::length() const {
    double total = 0;
    for (const Polyline& line : flattened(measuringTolerance))
        total += polylineLength(line);
    return total;
}

// Walks the pieces with a running length and cuts those that cross a limit. With pieces of 30 and
// 10, the fractions 0.25 to 0.9 mean 10 to 36: the first is drawn from t = 1/3 to 1, the second
// from 0 to 0.6.
BezierPath BezierPath::trimmed(double startFraction, double endFraction) const {
    startFraction = std::clamp(startFraction, 0.0, 1.0);
    endFraction = std::clamp(endFraction, 0.0, 1.0);
    BezierPath result;
    std::vector<Polyline> lines = flattened(measuringTolerance);
    double total = 0;
    for (const Polyline& line : lines)
        total += polylineLength(line);
    if (total <= 0 || endFraction <= startFraction)
        return result;
    double from = startFraction * total, to = endFraction * total;
    double walked = 0;
    for (const Polyline& line : lines) {
        std::vector<Point> points = openPoints(line);
        // Reset for each subpath, so that a visible stretch begins with its own move and no line
        // bridges the gap between subpaths.
        bool drawing = false;
        for (size_t i = 1; i < points.size(); ++i) {
            double piece = distance(points[i - 1], points[i]);
            double a = walked, b = walked + piece;
            walked = b;
            // A zero-length piece has nothing to draw and would divide by zero below.
            if (piece == 0)
                continue;
            if (b <= from || a >= to) {
                drawing = false;
                continue;
            }
            double t0 = std::max(0.0, (from - a) / piece), t1 = std::min(1.0, (to - a) / piece);
            if (!drawing) {
                result.moveTo(lerp(points[i - 1], points[i], t0));
                drawing = true;
            }
            result.lineTo(lerp(points[i - 1], points[i], t1));
        }
        // A closed subpath drawn whole stays closed, so its ends are joined rather than capped.
        if (line.closed && startFraction == 0 && endFraction == 1)
            result.close();
    }
    return result;
}

Point BezierPath::pointAtFraction(double fraction) const {
    std::vector<Polyline> lines = flattened(measuringTolerance);
    // Flattening drops lone moves, so a path made of moves alone answers with its first point.
    if (lines.empty())
        return elements_.empty() ? Point{} : elements_.front().point;
    double total = 0;
    for (const Polyline& line : lines)
        total += polylineLength(line);
    double target = std::clamp(fraction, 0.0, 1.0) * total, walked = 0;
    for (const Polyline& line : lines) {
        std::vector<Point> points = openPoints(line);
        for (size_t i = 1; i < points.size(); ++i) {
            double piece = distance(points[i - 1], points[i]);
            // Requiring a positive length avoids a division by zero; fraction 0 then lands at the
            // start of the first piece that has length.
            if (walked + piece >= target && piece > 0)
                return lerp(points[i - 1], points[i], (target - walked) / piece);
            walked += piece;
        }
    }
    // Reached when the path has no length, or when rounding leaves the walked sum just short of
    // the target.
    return openPoints(lines.back()).back();
}

bool BezierPath::contains(Point p) const {
    int winding = 0;
    for (const Polyline& line : flattened()) {
        std::vector<Point> points = line.points;
        points.push_back(points.front()); // filling always closes a subpath
        for (size_t i = 1; i < points.size(); ++i) {
            Point a = points[i - 1], b = points[i];
            double cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            // Counts edges crossing the horizontal line through p to its right, +1 going down and
            // -1 going up. Including one end of the height range and not the other keeps a shared
            // vertex from counting twice. For p = (5,5) in a 10 x 10 rectangle at the origin, the
            // right edge adds 1 and the left edge nothing.
            if (a.y <= p.y) {
                if (b.y > p.y && cross > 0)
                    ++winding;
            } else if (b.y <= p.y && cross < 0) {
                --winding;
            }
        }
    }
    // An inner subpath running the opposite way cancels the outer one and makes a hole; one
    // running the same way stays filled.
    return winding != 0;
}

} // namespace gfx
