#pragma once
// Orders two dot-separated texts such as version numbers ("15.0" against "14.8") or language
// codes ("ja"). Both are split at every "." (empty parts kept), the shorter list is padded with
// "0" parts, and the parts are compared in order; the first pair that differs decides.
//
// The result tells how SECOND stands to FIRST: orderedAscending when SECOND is the smaller,
// orderedDescending when it is the larger, orderedSame when every part compares the same.
//
// Parts compare in natural order: a run of decimal digits compares by its numeric value, of any
// length (so 9 < 15, 01 = 1 and 007 = 7); any other byte compares by its value (case-sensitive,
// without a locale; a digit is below every letter); when one part is the start of the other the
// shorter is the smaller ("image" < "image_small", "" < "0").
#include "platform/foundation/ComparisonResult.h"

#include <string_view>

namespace velmira {

foundation::ComparisonResult compareDottedNumbers(std::string_view first, std::string_view second);

} // namespace velmira
