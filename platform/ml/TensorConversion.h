#pragma once
// Between the feature values that callers see and the float tensors that the network runs on.
// Internal to the model runtime.
#include "platform/ml/FeatureDescription.h"
#include "platform/ml/FeatureValue.h"
#include "platform/ml/Tensor.h"

namespace ml {

// A [1, planes, H, W] tensor from an image value, or the array's own shape from a multi-array.
// Throws std::invalid_argument saying how the value differs from the description.
[[nodiscard]] Tensor tensorFromFeatureValue(const FeatureValue& value, const FeatureDescription& feature);

// An image output as a 32ARGB pixel buffer (values mapped from the range to 0..255, rounded and
// clamped), a multi-array output as float32 with its shape and strides. Throws
// std::invalid_argument when the tensor's shape cannot be the described feature.
[[nodiscard]] FeatureValue featureValueFromTensor(const Tensor& tensor, const FeatureDescription& feature);

} // namespace ml
