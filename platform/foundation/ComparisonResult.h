#pragma once
// The result of an ordering comparison: how the receiver stands to the argument.
namespace foundation {

enum class ComparisonResult : int { orderedAscending = -1, orderedSame = 0, orderedDescending = 1 };

} // namespace foundation
