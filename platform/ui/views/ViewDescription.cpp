/*
 * Builds a one-line text from the view's class, address and frame and its layer's class and
 * address; a hidden view gets one more field, between the frame and the layer.
 */
#include "platform/ui/views/ViewDescription.h"

#include "platform/ui/views/View.h"

#include <sstream>

namespace ui {

std::string description(const View& view) {
    gfx::Rect f = view.frame();
    std::ostringstream out;
    out << "<" << view.className() << ": " << static_cast<const void*>(&view) << "; frame = (" << f.origin.x << " "
        << f.origin.y << "; " << f.size.width << " " << f.size.height << ")";
    if (view.isHidden())
        out << "; hidden = YES";
    out << "; layer = <" << view.layer()->className() << ": " << static_cast<const void*>(view.layer().get()) << ">>";
    return out.str();
}

} // namespace ui
