#pragma once
// An element-wise step that a convolution applies to its result before writing it.

namespace ml {

struct PostOperation {
    enum class Kind { relu, linear, reciprocal, sum };
    Kind kind;
    float alpha = 1, beta = 0; // linear: alpha x + beta
};

} // namespace ml
