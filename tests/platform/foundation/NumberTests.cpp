/*
 * Checks that a number holds an integer or a floating-point value, converts by truncating and
 * saturating, and compares by value.
 */
#include "platform/foundation/Number.h"

#include <gtest/gtest.h>

using foundation::Number;

TEST(NumberTest, HoldsAnIntegerOrAFloatingPointValueAndReadsBackAsEither) {
    const Number one(1);
    EXPECT_TRUE(one.isInteger());
    EXPECT_EQ(one.floatValue(), 1.0f);
    EXPECT_EQ(one.doubleValue(), 1.0);
    EXPECT_EQ(one.intValue(), 1);

    const Number slider(0.75f);
    EXPECT_FALSE(slider.isInteger());
    EXPECT_EQ(slider.floatValue(), 0.75f);
    EXPECT_EQ(slider.intValue(), 0);
    EXPECT_EQ(Number(-2.9).integerValue(), -2) << "truncated toward zero";
    EXPECT_EQ(Number(1e30).integerValue(), INT64_MAX) << "saturates";
    EXPECT_EQ(Number(1e30).intValue(), INT32_MAX);
}

TEST(NumberTest, EqualityComparesValuesWhateverIsHeld) {
    EXPECT_EQ(Number(1), Number(1.0));
    EXPECT_EQ(Number(0), Number(0.0f));
    EXPECT_NE(Number(1), Number(1.5));
    // The double is 2^63, one more than INT64_MAX. Comparing both as doubles would round the
    // integer up and call them equal.
    EXPECT_NE(Number(INT64_MAX), Number(9223372036854775808.0));
    EXPECT_EQ(Number(3).stringValue(), "3");
    EXPECT_EQ(Number(0.5).stringValue(), "0.5");
}
