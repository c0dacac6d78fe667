// Multi-arrays: row-major strides, borrowed storage and its deallocator, refusals.
#include "platform/ml/MultiArray.h"

#include <gtest/gtest.h>

using namespace ml;

TEST(MultiArray, NewArraysAreZeroedAndRowMajor) {
    auto array = MultiArray::make({2, 3, 4}, MultiArrayDataType::float32);
    // Strides count elements, not bytes, and each is the product of the sizes after it: 3 x 4 =
    // 12, then 4, then 1.
    EXPECT_EQ(array->strides(), (std::vector<int64_t>{12, 4, 1}));
    EXPECT_EQ(array->count(), 24);
    EXPECT_EQ(array->value({1, 2, 3}), 0);
    array->setValue({1, 2, 3}, 1.5);
    // Index {1, 2, 3} lies at 1 x 12 + 2 x 4 + 3 = 23, the last of the 24 elements.
    EXPECT_EQ(static_cast<float*>(array->dataPointer())[23], 1.5f);
    EXPECT_THROW(array->value({2, 0, 0}), MultiArrayError);
    // The data types are compared as plain numbers, so renumbering an enumerator fails here.
    EXPECT_EQ(int(MultiArrayDataType::float64), 65600);
    EXPECT_EQ(int(MultiArrayDataType::float32), 65568);
    EXPECT_EQ(int(MultiArrayDataType::int32), 0x20020);
}

TEST(MultiArray, BorrowedStorageCallsTheDeallocatorOnceAndOnlyWhenBuilt) {
    double storage[6] = {0, 1, 2, 3, 4, 5};
    int calls = 0;
    {
        // The deallocator counts a call only when it is handed the storage pointer itself.
        auto array = MultiArray::make(storage, {3, 2}, MultiArrayDataType::float64, {1, 3},
                                      [&](void* data) { calls += data == storage; });
        EXPECT_EQ(array->value({2, 1}), 5) << "strides are honoured";
    }
    EXPECT_EQ(calls, 1);
    // One stride for two dimensions is refused. This deallocator would count any call, so the last
    // check shows that a refused make() leaves the storage with its caller.
    EXPECT_THROW(MultiArray::make(storage, {3, 2}, MultiArrayDataType::float64, {1}, [&](void*) { ++calls; }),
                 MultiArrayError);
    EXPECT_THROW(MultiArray::make(storage, {3, 2}, MultiArrayDataType::float64, {-1, 1}), MultiArrayError);
    EXPECT_THROW(MultiArray::make(storage, {3, 2}, MultiArrayDataType(5), {2, 1}), MultiArrayError);
    // The element count would be 2 to the power 90, beyond 64 bits, and must be refused rather
    // than wrapped.
    EXPECT_THROW(MultiArray::make({1 << 30, 1 << 30, 1 << 30}, MultiArrayDataType::float32), MultiArrayError);
    EXPECT_EQ(calls, 1);
}
