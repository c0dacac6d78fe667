#pragma once
// What happens when the desktop window changes size: the main screen takes the new size in
// points, every window of the application (and the key window) covers it and lays out again,
// and when width and height swap order (portrait and landscape) the device orientation
// notification is posted, as when a phone turns. Main thread only.
#include "platform/graphics/Geometry.h"

namespace render {

void resizeScreen(gfx::Size points);

} // namespace render
