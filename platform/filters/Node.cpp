/*
 * Unbounded extents are ordinary finite rectangles, 1e300 on each side and centred on the origin.
 */
#include "platform/filters/Node.h"

namespace filters {

namespace {
constexpr double kHuge = 1e300;
}

gfx::Rect infiniteRect() { return {-kHuge / 2, -kHuge / 2, kHuge, kHuge}; }

// One huge side is enough, so an endless strip counts as unbounded too.
bool isInfinite(const gfx::Rect& rect) { return rect.width() >= kHuge / 2 || rect.height() >= kHuge / 2; }

gfx::Rect unionOf(const gfx::Rect& a, const gfx::Rect& b) {
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a.unionWith(b);
}

} // namespace filters
