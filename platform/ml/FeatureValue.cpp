/*
 * Builds a FeatureValue of either kind, setting the type together with its one pointer and leaving
 * the other pointer null.
 */
#include "platform/ml/FeatureValue.h"

namespace ml {

FeatureValue FeatureValue::withPixelBuffer(std::shared_ptr<video::PixelBuffer> buffer) {
    FeatureValue value;
    value.type_ = Type::image;
    value.buffer_ = std::move(buffer);
    return value;
}

FeatureValue FeatureValue::withMultiArray(std::shared_ptr<MultiArray> array) {
    FeatureValue value;
    value.type_ = Type::multiArray;
    value.array_ = std::move(array);
    return value;
}

} // namespace ml
