/*
 * Runs plain C++ loops behind thin wrappers. The maximum searches share one template that tracks
 * the index, the element-wise operations share another that takes a lambda, and the sum has its
 * own loop. Nothing is kept between calls, and results leave through the caller's pointers.
 */
#include "platform/video/VectorMath.h"

#include <cmath>
#include <limits>

namespace video {

namespace {

// With stride 2 and n = 2 over {3, 9, 7, 1}, this reads 3 and 7 and gives maximum 7 at index 2, so
// a[index] is the maximum itself.
template <typename T>
void maxWithIndex(const T* a, vDSP_Stride stride, T* maximum, vDSP_Length* index, vDSP_Length n) {
    T best = -std::numeric_limits<T>::infinity();
    vDSP_Length at = 0;
    for (vDSP_Length i = 0; i < n; ++i) {
        T v = a[long(i) * stride];
        // The i == 0 test takes the first element even when it is negative infinity or NaN,
        // neither of which compares greater than the start value. A NaN in first place then stays,
        // as no later comparison with it is true; a later NaN is passed over.
        if (v > best || i == 0)
            best = v, at = i * vDSP_Length(stride);
    }
    *maximum = best;
    *index = at;
}

// Each element is read before its result is written, so c may be a when the strides match. The
// cast to long keeps the offset signed, which lets a negative stride step backwards.
template <typename T, typename F>
void map(const T* a, vDSP_Stride strideA, T* c, vDSP_Stride strideC, vDSP_Length n, F f) {
    for (vDSP_Length i = 0; i < n; ++i)
        c[long(i) * strideC] = f(a[long(i) * strideA]);
}

} // namespace

void vDSP_maxvi(const float* a, vDSP_Stride stride, float* maximum, vDSP_Length* index, vDSP_Length n) {
    maxWithIndex(a, stride, maximum, index, n);
}

void vDSP_maxviD(const double* a, vDSP_Stride stride, double* maximum, vDSP_Length* index, vDSP_Length n) {
    maxWithIndex(a, stride, maximum, index, n);
}

void vDSP_maxv(const float* a, vDSP_Stride stride, float* maximum, vDSP_Length n) {
    vDSP_Length ignored;
    maxWithIndex(a, stride, maximum, &ignored, n);
}

void vDSP_vneg(const float* a, vDSP_Stride sa, float* c, vDSP_Stride sc, vDSP_Length n) {
    map(a, sa, c, sc, n, [](float v) { return -v; });
}

void vDSP_vnegD(const double* a, vDSP_Stride sa, double* c, vDSP_Stride sc, vDSP_Length n) {
    map(a, sa, c, sc, n, [](double v) { return -v; });
}

void vDSP_vsadd(const float* a, vDSP_Stride sa, const float* scalar, float* c, vDSP_Stride sc, vDSP_Length n) {
    // Copied before the loop, so the scalar stays fixed even if c overlaps it.
    float s = *scalar;
    map(a, sa, c, sc, n, [s](float v) { return v + s; });
}

void vDSP_vsaddD(const double* a, vDSP_Stride sa, const double* scalar, double* c, vDSP_Stride sc, vDSP_Length n) {
    double s = *scalar;
    map(a, sa, c, sc, n, [s](double v) { return v + s; });
}

void vDSP_vsdiv(const float* a, vDSP_Stride sa, const float* scalar, float* c, vDSP_Stride sc, vDSP_Length n) {
    float s = *scalar;
    map(a, sa, c, sc, n, [s](float v) { return v / s; });
}

void vDSP_sve(const float* a, vDSP_Stride stride, float* sum, vDSP_Length n) {
    // Adding up in double and narrowing once at the end loses less than a running float sum.
    double total = 0;
    for (vDSP_Length i = 0; i < n; ++i)
        total += a[long(i) * stride];
    *sum = float(total);
}

void vvexpf(float* y, const float* x, const int* n) {
    // The count must not be negative: as an unsigned length it would become a huge one.
    map(x, 1, y, 1, vDSP_Length(*n), [](float v) { return std::exp(v); });
}
void vvexp(double* y, const double* x, const int* n) {
    map(x, 1, y, 1, vDSP_Length(*n), [](double v) { return std::exp(v); });
}
void vvrecf(float* y, const float* x, const int* n) {
    map(x, 1, y, 1, vDSP_Length(*n), [](float v) { return 1 / v; });
}
void vvrec(double* y, const double* x, const int* n) {
    map(x, 1, y, 1, vDSP_Length(*n), [](double v) { return 1 / v; });
}

} // namespace video
