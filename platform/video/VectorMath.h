#pragma once
// Whole-vector arithmetic on float and double arrays (the platform's vDSP and vForce routines,
// under their names). Strides count elements. Counts are element counts; a count of 0 does
// nothing (and gives index 0 and the lowest value for the maximum searches).
#include <cstddef>

namespace video {

using vDSP_Stride = long;
using vDSP_Length = unsigned long;

// The largest of n elements and its element offset (position x stride); the first of equal maxima.
void vDSP_maxvi(const float* a, vDSP_Stride stride, float* maximum, vDSP_Length* index, vDSP_Length n);
void vDSP_maxviD(const double* a, vDSP_Stride stride, double* maximum, vDSP_Length* index, vDSP_Length n);
void vDSP_maxv(const float* a, vDSP_Stride stride, float* maximum, vDSP_Length n);
// c = -a
void vDSP_vneg(const float* a, vDSP_Stride strideA, float* c, vDSP_Stride strideC, vDSP_Length n);
void vDSP_vnegD(const double* a, vDSP_Stride strideA, double* c, vDSP_Stride strideC, vDSP_Length n);
// c = a + scalar
void vDSP_vsadd(const float* a, vDSP_Stride strideA, const float* scalar, float* c, vDSP_Stride strideC, vDSP_Length n);
void vDSP_vsaddD(const double* a, vDSP_Stride strideA, const double* scalar, double* c, vDSP_Stride strideC,
                 vDSP_Length n);
// c = a / scalar
void vDSP_vsdiv(const float* a, vDSP_Stride strideA, const float* scalar, float* c, vDSP_Stride strideC, vDSP_Length n);
// the sum of n elements
void vDSP_sve(const float* a, vDSP_Stride stride, float* sum, vDSP_Length n);
// y = e^x and y = 1 / x over n elements (contiguous; y may be x)
void vvexpf(float* y, const float* x, const int* n);
void vvexp(double* y, const double* x, const int* n);
void vvrecf(float* y, const float* x, const int* n);
void vvrec(double* y, const double* x, const int* n);

} // namespace video
