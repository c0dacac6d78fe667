/*
 * Maps a fraction of elapsed time to a fraction of progress along a cubic Bezier curve. Both
 * coordinates depend on a hidden parameter, so evaluate() first solves x(s) = t for s, then reads
 * y at that s. Newton steps do most of the solving and bisection backs them up; the named curves
 * are only preset control points.
 */
#include "platform/ui/layers/MediaTimingFunction.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// One coordinate of the cubic through 0, p1, p2, 1 at parameter s.
double bezier(double p1, double p2, double s) {
    double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}
double bezierSlope(double p1, double p2, double s) {
    double u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}
} // namespace

MediaTimingFunction MediaTimingFunction::named(Name name) {
    switch (name) {
    case Name::linear: return {0, 0, 1, 1};
    case Name::easeIn: return {0.42, 0, 1, 1};
    case Name::easeOut: return {0, 0, 0.58, 1};
    case Name::easeInEaseOut: return {0.42, 0, 0.58, 1};
    case Name::defaultCurve: return {0.25, 0.1, 0.25, 1};
    }
    return {0, 0, 1, 1};
}

std::optional<MediaTimingFunction> MediaTimingFunction::named(std::string_view name) {
    if (name == "linear")
        return named(Name::linear);
    if (name == "easeIn")
        return named(Name::easeIn);
    if (name == "easeOut")
        return named(Name::easeOut);
    if (name == "easeInEaseOut")
        return named(Name::easeInEaseOut);
    if (name == "default")
        return named(Name::defaultCurve);
    return std::nullopt;
}

double MediaTimingFunction::evaluate(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    // With both control points on the diagonal, x and y are the same polynomial, so y equals t and
    // nothing needs solving.
    if (t == 0 || t == 1 || (x1_ == y1_ && x2_ == y2_))
        return t;
    // Find the curve parameter whose x is t: Newton steps, then bisection if they stall.
    double s = t;
    for (int i = 0; i < 8; ++i) {
        double error = bezier(x1_, x2_, s) - t;
        if (std::abs(error) < 1e-9)
            return bezier(y1_, y2_, s);
        double slope = bezierSlope(x1_, x2_, s);
        // Dividing by a nearly zero slope would throw s far off, so bisection takes over.
        if (std::abs(slope) < 1e-7)
            break;
        s = std::clamp(s - error / slope, 0.0, 1.0);
    }
    double lo = 0, hi = 1;
    s = t;
    // Halving assumes x rises with s, which holds while x1 and x2 lie in 0..1.
    for (int i = 0; i < 60; ++i) {
        double x = bezier(x1_, x2_, s);
        if (std::abs(x - t) < 1e-10)
            break;
        (x < t ? lo : hi) = s;
        s = (lo + hi) / 2;
    }
    return bezier(y1_, y2_, s);
}

} // namespace ui
