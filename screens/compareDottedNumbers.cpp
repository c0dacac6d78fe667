/*
 * Compares two texts by splitting both at the dots, evening out the two lists and walking them
 * pair by pair until one differs. The split parts are views into the caller's texts, so nothing is
 * copied and both texts must outlive the call. SECOND is passed as the left side of each
 * comparison, which gives the result its direction: "15.0" against "14.8" compares 14 with 15 and
 * returns orderedAscending.
 */
#include "screens/compareDottedNumbers.h"

#include <vector>

namespace velmira {

using foundation::ComparisonResult;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t dot = text.find('.');
        // Without a dot the length is npos, which takes all that remains, so an empty text still
        // gives one empty part.
        parts.push_back(text.substr(0, dot));
        if (dot == std::string_view::npos)
            return parts;
        text.remove_prefix(dot + 1);
    }
}

// How A stands to B in natural order.
ComparisonResult naturalCompare(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t endA = i, endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            // Compare the values: without leading zeros, the longer run is the larger number,
            // and runs of the same length compare digit by digit.
            std::string_view runA = a.substr(i, endA - i), runB = b.substr(j, endB - j);
            // A run of zeros finds no other digit, and the minimum then empties it, so "0" equals
            // "000".
            runA.remove_prefix(std::min(runA.find_first_not_of('0'), runA.size()));
            runB.remove_prefix(std::min(runB.find_first_not_of('0'), runB.size()));
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? ComparisonResult::orderedAscending
                                                 : ComparisonResult::orderedDescending;
            if (const int order = runA.compare(runB); order != 0)
                return order < 0 ? ComparisonResult::orderedAscending : ComparisonResult::orderedDescending;
            // Each side skips its own run, as equal values can differ in length: "01" moves by 2,
            // "1" by 1.
            i = endA;
            j = endB;
            continue;
        }
        // Unsigned, so that bytes above 127 sort after ASCII even where char is signed.
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (ca != cb)
            return ca < cb ? ComparisonResult::orderedAscending : ComparisonResult::orderedDescending;
        ++i;
        ++j;
    }
    const bool aLeft = i < a.size(), bLeft = j < b.size();
    if (aLeft == bLeft)
        return ComparisonResult::orderedSame;
    return aLeft ? ComparisonResult::orderedDescending : ComparisonResult::orderedAscending;
}

} // namespace

ComparisonResult compareDottedNumbers(std::string_view first, std::string_view second) {
    auto secondParts = split(second);
    auto firstParts = split(first);
    // At most one of the two loops adds parts.
    while (secondParts.size() < firstParts.size())
        secondParts.push_back("0");
    while (firstParts.size() < secondParts.size())
        firstParts.push_back("0");
    for (size_t i = 0; i < firstParts.size(); ++i)
        if (auto order = naturalCompare(secondParts[i], firstParts[i]); order != ComparisonResult::orderedSame)
            return order;
    return ComparisonResult::orderedSame;
}

} // namespace velmira
