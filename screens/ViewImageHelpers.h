#pragma once
// A view as an image: what its layer tree shows now. It lives beside the screens that use it,
// since it needs the renderer, which the engine does not.
#include "platform/ui/views/Image.h"
#include "platform/ui/views/View.h"

#include <memory>

namespace velmira {

// An image of the view's bounds at the main screen's scale: the view's layer tree as currently
// drawn (laid out and drawn first where needed). Nothing for a view without area.
std::shared_ptr<ui::Image> renderedImage(ui::View& view);

} // namespace velmira
