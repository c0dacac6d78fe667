/*
 * Clears row by row and leaves the floats between rows alone, since a sub-tile shares them with
 * its parent.
 */
#include "platform/filters/Tile.h"

#include <algorithm>

namespace filters {

void Tile::clear() const {
    for (int y = 0; y < height; ++y)
        std::fill_n(row(y), 4 * width, 0.0f);
}

} // namespace filters
