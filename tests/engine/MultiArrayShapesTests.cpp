// Views of multi-arrays: squeeze, reshape, transpose, and arrays over existing storage.
#include "engine/MultiArrayShapes.h"

#include "engine/EngineError.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace velmira {

using ml::MultiArrayDataType;

TEST(Squeezed, DropsALeadingOneOverTheSameStorage) {
    auto array = makeMultiArray({1, 3, 256, 256}, MultiArrayDataType::float32);
    auto view = squeezed(array);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->shape(), (std::vector<int64_t>{3, 256, 256}));
    // Strides count elements, not bytes: a channel step is 256 * 256 = 65536 and a row step is
    // 256. The dropped axis takes its own stride with it.
    EXPECT_EQ(view->strides(), (std::vector<int64_t>{65536, 256, 1}));
    EXPECT_EQ(view->dataPointer(), array->dataPointer());
    EXPECT_EQ(view->dataType(), MultiArrayDataType::float32);

    // Refusal shows as an empty result here, not as an exception.
    EXPECT_FALSE(squeezed(makeMultiArray({2, 3, 256, 256}, MultiArrayDataType::float32)));
    EXPECT_FALSE(squeezed(makeMultiArray({1}, MultiArrayDataType::float32))) << "nothing would remain";
}

TEST(Squeezed, TheViewKeepsItsSourceAlive) {
    std::vector<float> storage(6, 2.5f);
    bool released = false;
    // The deallocator compares the pointer it is handed, so the flag turns true only if the
    // original storage address comes back.
    auto array = makeMultiArray(storage.data(), {1, 2, 3}, MultiArrayDataType::float32, {6, 3, 1},
                                [&](void* data) { released = data == storage.data(); });
    auto view = squeezed(array);
    // From here the view is the test's one handle on the array; a view that merely borrowed its
    // source would set the flag now.
    array.reset();
    EXPECT_FALSE(released);
    EXPECT_EQ(view->value({1, 2}), 2.5);
    view.reset();
    EXPECT_TRUE(released) << "the source's deallocator runs once the last view is gone";
}

TEST(MakeMultiArray, RefusesWhatThePlatformRefuses) {
    float storage[4] = {};
    // Each call breaks one rule: null storage, one stride for two dimensions, no dimensions at
    // all, and then a dimension of length zero.
    EXPECT_THROW(makeMultiArray(nullptr, {2, 2}, MultiArrayDataType::float32, {2, 1}), ml::MultiArrayError);
    EXPECT_THROW(makeMultiArray(storage, {2, 2}, MultiArrayDataType::float32, {1}), ml::MultiArrayError);
    EXPECT_THROW(makeMultiArray(storage, {}, MultiArrayDataType::float32, {}), ml::MultiArrayError);
    EXPECT_THROW(makeMultiArray({0, 3}, MultiArrayDataType::float64), ml::MultiArrayError);
    auto array = makeMultiArray({2, 3}, MultiArrayDataType::int32);
    EXPECT_EQ(array->strides(), (std::vector<int64_t>{3, 1}));
    EXPECT_EQ(array->count(), 6);
}

TEST(Reshaped, SharesMemoryWithRowMajorStrides) {
    auto array = makeMultiArray({2, 3}, MultiArrayDataType::float32);
    auto* data = static_cast<float*>(array->dataPointer());
    // Memory holds 0 to 5, so a value equals its element offset: {2, 1} in the view is 2 * 2 + 1 =
    // 5.
    std::iota(data, data + 6, 0.0f);
    auto view = reshaped(array, {3, 2});
    EXPECT_EQ(view->shape(), (std::vector<int64_t>{3, 2}));
    EXPECT_EQ(view->strides(), (std::vector<int64_t>{2, 1}));
    EXPECT_EQ(view->dataPointer(), array->dataPointer());
    EXPECT_EQ(view->value({2, 1}), 5);
    // 4 * 2 = 8 elements do not match the 6 available. The {-2, -3} case further down multiplies
    // to 6, so a check of the product alone would let it through.
    EXPECT_THROW(reshaped(array, {4, 2}), EngineError);
    EXPECT_THROW(reshaped(array, {}), EngineError);
    EXPECT_THROW(reshaped(array, {-2, -3}), EngineError);
}

TEST(Transposed, SwapsAxesOfDoubleArraysAndRefusesTheRest) {
    auto array = makeMultiArray({2, 3}, MultiArrayDataType::float64);
    // Row and column can both be read back from the value: {1, 2} holds 12.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            array->setValue({r, c}, 10 * r + c);
    auto swapped = transposed(*array, {1, 0});
    ASSERT_EQ(swapped->shape(), (std::vector<int64_t>{3, 2}));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(swapped->value({c, r}), array->value({r, c}));

    auto cube = makeMultiArray({2, 3, 4}, MultiArrayDataType::float64);
    auto* data = static_cast<double*>(cube->dataPointer());
    std::iota(data, data + 24, 0.0);
    // Result axis i comes from source axis order[i], so {1, 2, 3} moves to {3, 1, 2}. This
    // rotation is not its own inverse: a reversed mapping would give the shape {3, 4, 2}.
    auto moved = transposed(*cube, {2, 0, 1});
    ASSERT_EQ(moved->shape(), (std::vector<int64_t>{4, 2, 3}));
    EXPECT_EQ(moved->value({3, 1, 2}), cube->value({1, 2, 3}));

    // Any element type but the double is represented here by float32. The other calls pass a list
    // that is too short, an axis out of range and a repeated axis.
    EXPECT_THROW(transposed(*makeMultiArray({2, 3}, MultiArrayDataType::float32), {1, 0}), EngineError);
    EXPECT_THROW(transposed(*array, {0}), EngineError);
    EXPECT_THROW(transposed(*array, {0, 2}), EngineError);
    EXPECT_THROW(transposed(*array, {1, 1}), EngineError);
}

} // namespace velmira
