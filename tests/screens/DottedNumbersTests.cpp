/*
 * Runs two tables of string pairs through compareDottedNumbers and checks the order it reports.
 * Ascending means that the second string sorts before the first, as 14.8 does before 15.0.
 */
#include "screens/compareDottedNumbers.h"

#include <gtest/gtest.h>

namespace velmira {

using foundation::ComparisonResult;

namespace {

constexpr auto ascending = ComparisonResult::orderedAscending;
constexpr auto same = ComparisonResult::orderedSame;
constexpr auto descending = ComparisonResult::orderedDescending;

// Pairs are (first, second); the result says how second stands to first.
TEST(CompareDottedNumbersTest, VersionsLanguagesAndNames) {
    // Missing trailing parts count as zero, so 15.0 equals 15 and ja equals ja.0. An empty part
    // between dots does not: 1..2 sorts below 1.0.2. Parts compare as numbers, which puts 9.3
    // below 15.0, and capitals sort before small letters.
    struct Case {
        const char* first;
        const char* second;
        ComparisonResult expected;
    } cases[] = {
        {"15.0", "14.8", ascending},
        {"15.0", "9.3", ascending},
        {"15.0", "15", same},
        {"15.0", "15.0.1", descending},
        {"15.0", "16", descending},
        {"15.0", "15.0", same},
        {"ja", "ja", same},
        {"ja", "en", ascending},
        {"ja", "JA", ascending},
        {"ja", "ja.0", same},
        {"image", "image_small", descending},
        {"15.0", "", ascending},
        {"15.0", "17.5.1", descending},
        {"15.0", "14.99", ascending},
        {"1..2", "1.0.2", descending},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareDottedNumbers(c.first, c.second), c.expected) << c.first << " vs " << c.second;
}

// The natural-number order chosen for the cases the platform leaves open.
TEST(CompareDottedNumbersTest, DigitRunsCompareByValueOfAnyLength) {
    // Leading zeros do not count, and a run may be longer than any built-in integer holds:
    // 18446744073709551616 is 2 to the power 64, one more than an unsigned 64-bit value can store.
    struct Case {
        const char* first;
        const char* second;
        ComparisonResult expected;
    } cases[] = {
        {"1", "01", same},
        {"7", "007", same},
        {"99999999999999999999999", "100000000000000000000000", descending},
        {"18446744073709551616", "18446744073709551615", ascending},
        {"beta2", "beta10", descending},
        {"2a", "2b", descending},
        {"a", "1", ascending}, // a digit is below a letter
        {"15.0", "15.0a", descending},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareDottedNumbers(c.first, c.second), c.expected) << c.first << " vs " << c.second;
}

} // namespace

} // namespace velmira
