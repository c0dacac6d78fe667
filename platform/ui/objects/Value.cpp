/*
 * Does arithmetic on values whose kind is known only at run time, as animations need it: blending,
 * adding and subtracting. Most kinds go number by number through combine(), while colours and
 * transforms get special treatment where plain arithmetic would look wrong. Mismatched kinds, and
 * kinds without arithmetic such as text, give nothing.
 */
#include "platform/ui/objects/Value.h"

#include <cmath>

namespace ui {

namespace {

double mix(double a, double b, double t) { return a + (b - a) * t; }

template <class Op>
std::optional<Value> combine(const Value& a, const Value& b, Op op) {
    if (a.index() != b.index())
        return std::nullopt;
    if (auto x = std::get_if<double>(&a))
        return Value(op(*x, std::get<double>(b)));
    if (auto p = std::get_if<gfx::Point>(&a)) {
        auto q = std::get<gfx::Point>(b);
        return Value(gfx::Point{op(p->x, q.x), op(p->y, q.y)});
    }
    if (auto s = std::get_if<gfx::Size>(&a)) {
        auto u = std::get<gfx::Size>(b);
        return Value(gfx::Size{op(s->width, u.width), op(s->height, u.height)});
    }
    if (auto r = std::get_if<gfx::Rect>(&a)) {
        auto u = std::get<gfx::Rect>(b);
        return Value(gfx::Rect{op(r->origin.x, u.origin.x), op(r->origin.y, u.origin.y),
                               op(r->size.width, u.size.width), op(r->size.height, u.size.height)});
    }
    if (auto c = std::get_if<gfx::Color>(&a)) {
        auto d = std::get<gfx::Color>(b);
        return Value(gfx::Color{op(c->r, d.r), op(c->g, d.g), op(c->b, d.b), op(c->a, d.a)});
    }
    if (auto t = std::get_if<gfx::AffineTransform>(&a)) {
        // Working on scale, rotation and translation keeps shapes intact. Halfway from no turn to
        // a quarter turn gives 45 degrees at scale 1, where averaging the matrix entries would
        // shrink it to about 0.71.
        auto x = TransformParts::of(*t), y = TransformParts::of(std::get<gfx::AffineTransform>(b));
        TransformParts out{op(x.scaleX, y.scaleX), op(x.scaleY, y.scaleY), op(x.rotation, y.rotation),
                           op(x.translationX, y.translationX), op(x.translationY, y.translationY)};
        return Value(out.transform());
    }
    return std::nullopt;
}

} // namespace

const char* kindOf(const Value& v) {
    // Indexed by the variant's index, so the order must match the alternatives of Value.
    static constexpr const char* names[] = {"nil",  "flag",   "number",    "text", "point", "size",
                                            "rect", "colour", "transform", "font", "image", "object"};
    return names[v.index()];
}

std::optional<Value> interpolate(const Value& from, const Value& to, double t) {
    // A colour's clear end keeps the other end's hue instead of passing through black.
    if (auto c = std::get_if<gfx::Color>(&from); c && std::holds_alternative<gfx::Color>(to)) {
        gfx::Color a = *c, b = std::get<gfx::Color>(to);
        // From clear black to opaque red, the start becomes clear red, so halfway is (1, 0, 0,
        // 0.5) and not a dark red.
        if (a.a == 0)
            a = b.withAlpha(0);
        if (b.a == 0)
            b = a.withAlpha(0);
        return Value(gfx::Color{mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)});
    }
    return combine(from, to, [t](double a, double b) { return mix(a, b, t); });
}

std::optional<Value> add(const Value& a, const Value& b) {
    // Transforms add by composing, so this never reaches the part-by-part branch of combine().
    if (std::holds_alternative<gfx::AffineTransform>(a) && a.index() == b.index())
        return Value(std::get<gfx::AffineTransform>(b).concatenating(std::get<gfx::AffineTransform>(a)));
    return combine(a, b, [](double x, double y) { return x + y; });
}

std::optional<Value> subtract(const Value& a, const Value& b) {
    // The counterpart of add(): when b can be inverted, add(subtract(a, b), b) gives a back.
    if (std::holds_alternative<gfx::AffineTransform>(a) && a.index() == b.index())
        return Value(std::get<gfx::AffineTransform>(b).inverted().concatenating(std::get<gfx::AffineTransform>(a)));
    return combine(a, b, [](double x, double y) { return x - y; });
}

TransformParts TransformParts::of(const gfx::AffineTransform& t) {
    TransformParts parts;
    parts.scaleX = std::hypot(t.a, t.b);
    parts.rotation = parts.scaleX > 0 ? std::atan2(t.b, t.a) : 0;
    // Dividing the determinant by scaleX puts any mirroring into the sign of scaleY. For a = 0, b
    // = 2, c = -3, d = 0 the parts are scaleX 2, a quarter turn and scaleY 6 / 2 = 3. A zero
    // scaleX leaves no direction to measure, so the rotation is 0 and the second row's length
    // serves.
    parts.scaleY = parts.scaleX > 0 ? (t.a * t.d - t.b * t.c) / parts.scaleX : std::hypot(t.c, t.d);
    parts.translationX = t.tx;
    parts.translationY = t.ty;
    return parts;
}

// Rebuilds the matrix from its parts; there is no field for shear, so a sheared transform does not
// survive the round trip.
gfx::AffineTransform TransformParts::transform() const {
    double c = std::cos(rotation), s = std::sin(rotation);
    return {scaleX * c, scaleX * s, -scaleY * s, scaleY * c, translationX, translationY};
}

} // namespace ui
