/*
 * Picks the value shown at a fraction of the duration: a path wins over the value list; otherwise
 * the segment around the fraction is found and its local progress eased.
 */
#include "platform/ui/layers/KeyframeAnimation.h"

namespace ui {

std::optional<Value> KeyframeAnimation::valueAt(double fraction, const Value&) const {
    if (path)
        return Value(path->pointAtFraction(fraction));
    size_t n = values.size();
    if (n == 0)
        return std::nullopt;
    if (n == 1)
        return values.front();
    auto keyTime = [&](size_t i) { return keyTimes.size() == n ? keyTimes[i] : double(i) / double(n - 1); };
    if (fraction <= keyTime(0))
        return values.front();
    if (fraction >= keyTime(n - 1))
        return values.back();
    size_t i = 0;
    // Stops at i = n - 2 at the latest, so values[i + 1] exists. With three evenly spread values
    // and fraction 0.75, i is 1 and local is 0.5.
    while (i + 2 < n && fraction >= keyTime(i + 1))
        ++i;
    if (calculationMode == CalculationMode::discrete)
        return values[i];
    double span = keyTime(i + 1) - keyTime(i);
    double local = span > 0 ? (fraction - keyTime(i)) / span : 1;
    if (!timingFunctions.empty())
        local = timingFunctions[std::min(i, timingFunctions.size() - 1)].evaluate(local);
    return interpolate(values[i], values[i + 1], local);
}

} // namespace ui
