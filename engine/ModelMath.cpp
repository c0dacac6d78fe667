/*
 * Finds maxima and computes sigmoid and softmax values by handing whole runs of numbers to vDSP
 * and vForce. The list forms of argmax limit the count and pass on to the pointer forms with a
 * stride of 1. The array sigmoids overwrite their input, while softmax leaves its input alone and
 * works in its result list.
 */
#include "engine/ModelMath.h"

#include <algorithm>
#include <cmath>

#include "platform/video/VectorMath.h"

namespace velmira {

std::pair<size_t, float> argmax(const float* values, size_t count, long stride) {
    float maximum = 0;
    video::vDSP_Length index = 0;
    video::vDSP_maxvi(values, stride, &maximum, &index, count);
    return {size_t(index), maximum};
}

std::pair<size_t, double> argmax(const double* values, size_t count, long stride) {
    double maximum = 0;
    video::vDSP_Length index = 0;
    video::vDSP_maxviD(values, stride, &maximum, &index, count);
    return {size_t(index), maximum};
}

std::pair<size_t, float> argmax(const std::vector<float>& values, std::optional<size_t> count) {
    return argmax(values.data(), std::min(count.value_or(values.size()), values.size()), 1);
}

std::pair<size_t, double> argmax(const std::vector<double>& values, std::optional<size_t> count) {
    return argmax(values.data(), std::min(count.value_or(values.size()), values.size()), 1);
}

float sigmoid(float x) { return 1 / (std::exp(-x) + 1); }

double sigmoid(double x) { return 1 / (std::exp(-x) + 1); }

// Four passes over the same memory build the formula: negate, exponentiate, add one, take the
// reciprocal. An element of 0 goes 0, 1, 2, 0.5.
void sigmoid(float* values, int count) {
    const float one = 1;
    video::vDSP_vneg(values, 1, values, 1, video::vDSP_Length(count));
    video::vvexpf(values, values, &count);
    video::vDSP_vsadd(values, 1, &one, values, 1, video::vDSP_Length(count));
    video::vvrecf(values, values, &count);
}

void sigmoid(double* values, int count) {
    const double one = 1;
    video::vDSP_vnegD(values, 1, values, 1, video::vDSP_Length(count));
    video::vvexp(values, values, &count);
    video::vDSP_vsaddD(values, 1, &one, values, 1, video::vDSP_Length(count));
    video::vvrec(values, values, &count);
}

std::vector<float> softmax(const std::vector<float>& values) {
    std::vector<float> result(values.size());
    if (values.empty())
        return result;
    auto n = video::vDSP_Length(values.size());
    int count = int(values.size());
    float maximum = 0, sum = 0;
    video::vDSP_maxv(values.data(), 1, &maximum, n);
    // Shifting by the maximum makes the largest exponent 0, so the exponentials stay within 0 to
    // 1. For {1000, 1001} the shifted values are -1 and 0, the exponentials about 0.368 and 1, and
    // the results about 0.269 and 0.731.
    float shift = -maximum;
    video::vDSP_vsadd(values.data(), 1, &shift, result.data(), 1, n);
    video::vvexpf(result.data(), result.data(), &count);
    video::vDSP_sve(result.data(), 1, &sum, n);
    video::vDSP_vsdiv(result.data(), 1, &sum, result.data(), 1, n);
    return result;
}

} // namespace velmira
