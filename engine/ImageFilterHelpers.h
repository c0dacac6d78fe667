#pragma once
// Helpers on platform images that reach the filter graph or paint: a filter-graph view of an
// image, a tinted copy, and a solid-colour image.
#include "platform/filters/Image.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/views/Image.h"

#include <memory>

namespace velmira {

// The filter-graph image of `image`, the first that exists: the image's own filter image; one
// made from the image, which is one made from its bitmap (the stored pixels: extent
// (0, 0, pixel width, pixel height), orientation not applied); else nothing.
[[nodiscard]] std::shared_ptr<const filters::Image> coreImage(const ui::Image& image);

// `image` multiplied by `color` inside the image's own mask, on a canvas of the image's size in
// points at scale 1. The image itself when it has no bitmap or no canvas can be made.
[[nodiscard]] std::shared_ptr<const ui::Image> tinted(const std::shared_ptr<const ui::Image>& image,
                                                      const gfx::Color& color);

// A solid image of `color`, `size` points drawn at the main screen's scale and then taken at
// scale 1 (so its size in points is `size` times the screen scale); nothing for a size without
// area.
[[nodiscard]] std::shared_ptr<ui::Image> imageWithColor(const gfx::Color& color, gfx::Size size);

} // namespace velmira
