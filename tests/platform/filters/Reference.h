#pragma once
// Plain, slow versions of the filters, written straight from their formulas in double precision
// with no tiling, no separable passes and no shortcuts. The fast graph must agree with them.
// Images are premultiplied RGBA, like the graph's pixels.
#include "platform/filters/Pixels.h"

#include <array>

namespace reference {

using filters::Pixels;
using Vector4 = std::array<double, 4>;

// The random generator over a width x height region whose top-left pixel is (x0, y0).
Pixels noise(int x0, int y0, int width, int height);
// rows R, G, B, A and bias applied to straight colours.
Pixels colorMatrix(const Pixels& in, const std::array<Vector4, 4>& rows, const Vector4& bias);
Pixels colorControls(const Pixels& in, double saturation, double brightness, double contrast);
Pixels softLight(const Pixels& foreground, const Pixels& background);
// The Gaussian weight at distance i for standard deviation sigma, normalised over |i| <= ceil(3 sigma).
double gaussianWeight(double sigma, int i);
// A 2-D Gaussian of the image whose edge pixels repeat outward; same size as the input.
Pixels blurClamped(const Pixels& in, double sigma);
// A 2-D Gaussian of the image with transparent black around it, over the region of the plane
// (x0, y0, width, height).
Pixels blurTransparent(const Pixels& in, double sigma, int x0, int y0, int width, int height);
// in + intensity (in - blurClamped(in)).
Pixels unsharp(const Pixels& in, double radius, double intensity);

// The largest difference of any component.
double maxDifference(const Pixels& a, const Pixels& b);

} // namespace reference
