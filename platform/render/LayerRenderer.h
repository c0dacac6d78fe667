#pragma once
// Draws a layer tree as it is shown at a moment of the media clock into a bitmap, with Cairo and
// Pango: backgrounds, borders, rounded corners (only the masked ones), masks-to-bounds, mask
// layers, opacity, transforms and sublayer transforms, bitmap contents by gravity, recorded
// drawings (paths, text, images) and shape layers (fill, and the stroke between its start and
// end). Before drawing, the tree is laid out and every layer that needs it records its content.
//
// The root layer is drawn in its own coordinate space, its bounds filling the bitmap (the
// platform's render-in-context): its position and transform do not move it, its opacity applies.
#include "platform/graphics/Bitmap.h"
#include "platform/ui/layers/Layer.h"

#include <memory>
#include <optional>

namespace ui {
class Image;
class View;
} // namespace ui

namespace render {

class LayerRenderer {
public:
    // A bitmap of the root's bounds at `scale` pixels per point (rounded up), drawn at `time`;
    // transparent where nothing is drawn, or filled with `background` first. Nothing for an
    // empty or oversized size.
    static std::shared_ptr<const gfx::Bitmap> render(ui::Layer& root, double scale, double time,
                                                     std::optional<gfx::Color> background = std::nullopt);
    // The layer tree of a view at the media clock's now, as an image of the view's bounds at the
    // main screen's scale (or `scale` when given): what the view currently shows.
    static std::shared_ptr<ui::Image> image(ui::View& view, double scale = 0);
};

} // namespace render
