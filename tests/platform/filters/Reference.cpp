/*
 * Computes the expected result of each filter pixel by pixel, in double precision, narrowing to
 * float only when a pixel is stored. The colour filters divide out alpha, apply their formula to
 * straight colour and multiply alpha back in, while the blurs and the sharpening work directly on
 * premultiplied components. Both blurs take their kernel from the same weight function, and the
 * sharpening is built on the edge-repeating blur. No state is kept between calls, so the functions
 * can be used in any order.
 */
#include "Reference.h"

#include "platform/filters/nodes/RandomSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace reference {

namespace {

using filters::Pixel;

// Undoes premultiplication: (0.1, 0.2, 0.3, 0.5) becomes (0.2, 0.4, 0.6, 0.5). A pixel without
// alpha has no colour to recover, so it becomes all zeros instead of dividing by zero.
Vector4 straight(Pixel p) {
    double a = p.a;
    if (a <= 0)
        return {0, 0, 0, 0};
    return {p.r / a, p.g / a, p.b / a, a};
}

Pixel premultiplied(const Vector4& c) {
    double a = std::clamp(c[3], 0.0, 1.0);
    return {float(c[0] * a), float(c[1] * a), float(c[2] * a), float(a)};
}

// b is the background channel and s the foreground, both straight. The pieces join without a jump:
// at s = 0.5 either branch gives b, and at b = 0.25 both forms of d give 0.5. For b = 0.36 and s =
// 0.75, d is 0.6 and the result 0.36 + 0.5 * 0.24 = 0.48.
double softLightChannel(double b, double s) {
    b = std::clamp(b, 0.0, 1.0), s = std::clamp(s, 0.0, 1.0);
    if (s <= 0.5)
        return b - (1 - 2 * s) * b * (1 - b);
    double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
    return b + (2 * s - 1) * (d - b);
}

Vector4 component(Pixel p) { return {p.r, p.g, p.b, p.a}; }

} // namespace

Pixels noise(int x0, int y0, int width, int height) {
    Pixels out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The sample is treated as straight colour with its own alpha, hence the
            // premultiplication before storing.
            Pixel v = filters::nodes::RandomSource::sample(x0 + x, y0 + y);
            out.set(x, y, premultiplied({v.r, v.g, v.b, v.a}));
        }
    return out;
}

Pixels colorMatrix(const Pixels& in, const std::array<Vector4, 4>& rows, const Vector4& bias) {
    Pixels out(in.width(), in.height());
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            // Results go to a separate o because every row needs the unmodified c. A fully
            // transparent pixel enters as zeros, so its result is the bias alone.
            Vector4 c = straight(in.at(x, y)), o{};
            for (int k = 0; k < 4; ++k)
                o[k] = rows[k][0] * c[0] + rows[k][1] * c[1] + rows[k][2] * c[2] + rows[k][3] * c[3] + bias[k];
            out.set(x, y, premultiplied(o));
        }
    return out;
}

Pixels colorControls(const Pixels& in, double saturation, double brightness, double contrast) {
    Pixels out(in.width(), in.height());
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            Vector4 c = straight(in.at(x, y));
            // Taken before the loop, which overwrites c channel by channel.
            double luma = 0.2125 * c[0] + 0.7154 * c[1] + 0.0721 * c[2];
            for (int k = 0; k < 3; ++k) {
                double saturated = luma + (c[k] - luma) * saturation;
                // With luma 0.5, channel 0.6, saturation 2, brightness 0.1 and contrast 2,
                // saturated is 0.7 and the result (0.8 - 0.5) * 2 + 0.5 = 1.1. Alpha, c[3], is
                // left alone.
                c[k] = (saturated + brightness - 0.5) * contrast + 0.5;
            }
            out.set(x, y, premultiplied(c));
        }
    return out;
}

// The output takes the background's size, and the foreground is read at the same coordinates, so
// it must cover at least that area.
Pixels softLight(const Pixels& foreground, const Pixels& background) {
    Pixels out(background.width(), background.height());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            Vector4 s = straight(foreground.at(x, y)), b = straight(background.at(x, y));
            Vector4 ps = component(foreground.at(x, y)), pb = component(background.at(x, y));
            double as = s[3], ab = b[3];
            Pixel o;
            float* channels[3] = {&o.r, &o.g, &o.b};
            // Sums the foreground where there is no background, the background where there is no
            // foreground, and the blend where both overlap. White at alpha 0.5 over straight 0.25
            // at alpha 0.5 gives 0.25 + 0.0625 + 0.25 * 0.5 = 0.4375, with alpha 0.75.
            for (int k = 0; k < 3; ++k)
                *channels[k] = float(ps[k] * (1 - ab) + pb[k] * (1 - as) + as * ab * softLightChannel(b[k], s[k]));
            o.a = float(as + ab - as * ab);
            out.set(x, y, o);
        }
    return out;
}

double gaussianWeight(double sigma, int i) {
    int n = sigma > 0 ? int(std::ceil(3 * sigma)) : 0;
    // A sigma of zero or less gives the identity kernel and avoids dividing by zero below.
    if (n == 0)
        return i == 0 ? 1 : 0;
    if (std::abs(i) > n)
        return 0;
    double sum = 0;
    // Summing over the same cut range makes the weights add up to 1, so flat areas keep their
    // value.
    for (int j = -n; j <= n; ++j)
        sum += std::exp(-j * j / (2 * sigma * sigma));
    return std::exp(-i * i / (2 * sigma * sigma)) / sum;
}

namespace {
// w[i + n] = gaussianWeight(sigma, i) for |i| <= n.
std::vector<double> weights(double sigma, int n) {
    // Built once per blur, since gaussianWeight repeats the whole normalising sum on each call.
    std::vector<double> w;
    for (int i = -n; i <= n; ++i)
        w.push_back(gaussianWeight(sigma, i));
    return w;
}
} // namespace

Pixels blurClamped(const Pixels& in, double sigma) {
    // Must match the cut in gaussianWeight: a smaller reach would drop weight and darken the
    // image. Sigma 0.5 gives n = 2, a 5 x 5 window.
    int n = sigma > 0 ? int(std::ceil(3 * sigma)) : 0;
    std::vector<double> kernel = weights(sigma, n);
    Pixels out(in.width(), in.height());
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            Vector4 sum{};
            for (int j = -n; j <= n; ++j)
                for (int i = -n; i <= n; ++i) {
                    double w = kernel[i + n] * kernel[j + n];
                    // Clamping the coordinates repeats the edge: at x = 0, offsets -2 and -1 both
                    // read column 0.
                    Vector4 p = component(
                        in.at(std::clamp(x + i, 0, in.width() - 1), std::clamp(y + j, 0, in.height() - 1)));
                    for (int k = 0; k < 4; ++k)
                        sum[k] += w * p[k];
                }
            out.set(x, y, {float(sum[0]), float(sum[1]), float(sum[2]), float(sum[3])});
        }
    return out;
}

Pixels blurTransparent(const Pixels& in, double sigma, int x0, int y0, int width, int height) {
    int n = sigma > 0 ? int(std::ceil(3 * sigma)) : 0;
    std::vector<double> kernel = weights(sigma, n);
    Pixels out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Vector4 sum{};
            for (int j = -n; j <= n; ++j)
                for (int i = -n; i <= n; ++i) {
                    int sx = x0 + x + i, sy = y0 + y + j;
                    // Skipped samples count as transparent black. The remaining weights are not
                    // rescaled, so colour and alpha fade together towards the border.
                    if (sx < 0 || sy < 0 || sx >= in.width() || sy >= in.height())
                        continue;
                    double w = kernel[i + n] * kernel[j + n];
                    Vector4 p = component(in.at(sx, sy));
                    for (int k = 0; k < 4; ++k)
                        sum[k] += w * p[k];
                }
            out.set(x, y, {float(sum[0]), float(sum[1]), float(sum[2]), float(sum[3])});
        }
    return out;
}

// The radius serves as sigma. Alpha is sharpened like the colours and nothing is clamped: 0.8 with
// a blurred value of 0.6 and intensity 2 gives 1.2.
Pixels unsharp(const Pixels& in, double radius, double intensity) {
    Pixels blurred = blurClamped(in, radius), out(in.width(), in.height());
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            Vector4 c = component(in.at(x, y)), b = component(blurred.at(x, y));
            out.set(x, y,
                    {float(c[0] + intensity * (c[0] - b[0])), float(c[1] + intensity * (c[1] - b[1])),
                     float(c[2] + intensity * (c[2] - b[2])), float(c[3] + intensity * (c[3] - b[3]))});
        }
    return out;
}

double maxDifference(const Pixels& a, const Pixels& b) {
    // Images of different sizes are infinitely far apart, so no finite tolerance can accept them.
    if (a.width() != b.width() || a.height() != b.height())
        return INFINITY;
    double worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            Vector4 p = component(a.at(x, y)), q = component(b.at(x, y));
            for (int k = 0; k < 4; ++k)
                worst = std::max(worst, std::abs(p[k] - q[k]));
        }
    return worst;
}

} // namespace reference
