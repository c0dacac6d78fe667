/*
 * Checks that JSON text is parsed into typed values and written back without loss, and that
 * malformed text is refused with a line and column.
 */
#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

using foundation::Json;

TEST(JsonTest, ParsesAndWritesBackEveryKindOfValue) {
    const auto value = Json::parse(
        R"( {"a": [1, -2.5, 1e3, true, false, null], "b": {"c": "x\u00e9\ud83d\ude00\n"}} )");
    ASSERT_TRUE(value);
    const auto& array = *value->find("a")->arrayValue();
    EXPECT_EQ(array[0].integerValue(), 1);
    EXPECT_EQ(array[1].doubleValue(), -2.5);
    // The exponent alone makes this a double, although 1e3 is a whole number.
    EXPECT_FALSE(array[2].isInteger());
    EXPECT_EQ(array[2].doubleValue(), 1000.0);
    EXPECT_EQ(array[3].boolValue(), true);
    EXPECT_TRUE(array[5].isNull());
    EXPECT_EQ(*value->find("b")->find("c")->stringValue(), "x\xc3\xa9\xf0\x9f\x98\x80\n");
    EXPECT_EQ(Json::parse(value->serialized()), value);
    EXPECT_EQ(Json::parse(value->serialized(true)), value);
    EXPECT_EQ(Json(2.0).serialized(), "2.0") << "a double stays a double when read back";
}

TEST(JsonTest, RejectsMalformedTextWithAPosition) {
    for (const char* text : {"", "{", "{\"a\" 1}", "[1,]", "01", "1.", "\"\\x\"", "\"\x01\"", "[1] 2", "\"\\ud800\"",
                             "1e999", "nul", "{'a': 1}"}) {
        std::string error;
        EXPECT_FALSE(Json::parse(text, &error)) << text;
        EXPECT_NE(error.find("line 1, column"), std::string::npos) << text;
    }
    // The brackets are balanced, so it is only the depth of 300 that gets the text refused.
    std::string deep(300, '[');
    EXPECT_FALSE(Json::parse(deep + std::string(300, ']')));
    EXPECT_EQ(Json::parse("9223372036854775808")->isInteger(), false) << "too big for 64 bits: a double";
}
