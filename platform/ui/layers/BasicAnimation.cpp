/*
 * Works out two end values from those that are set and interpolates between them.
 */
#include "platform/ui/layers/BasicAnimation.h"

namespace ui {

std::optional<Value> BasicAnimation::valueAt(double fraction, const Value& current) const {
    bool hasFrom = !isNil(fromValue), hasTo = !isNil(toValue), hasBy = !isNil(byValue);
    std::optional<Value> from, to;
    // Tested first, so byValue is ignored when all three are set.
    if (hasFrom && hasTo) {
        from = fromValue, to = toValue;
    } else if (hasFrom && hasBy) {
        from = fromValue, to = add(fromValue, byValue);
    } else if (hasTo && hasBy) {
        // A toValue of 10 and a byValue of 4 run from 6 to 10.
        from = subtract(toValue, byValue), to = toValue;
    } else if (hasFrom) {
        from = fromValue, to = current;
    } else if (hasTo) {
        from = current, to = toValue;
    } else if (hasBy) {
        from = current, to = add(current, byValue);
    }
    // With nothing set, apply() leaves the property alone.
    if (!from || !to)
        return std::nullopt;
    return interpolate(*from, *to, fraction);
}

} // namespace ui
