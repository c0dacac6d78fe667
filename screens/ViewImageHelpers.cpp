/*
 * Forwards the view to the layer renderer and returns its image.
 */
#include "screens/ViewImageHelpers.h"

#include "platform/render/LayerRenderer.h"

namespace velmira {

std::shared_ptr<ui::Image> renderedImage(ui::View& view) { return render::LayerRenderer::image(view); }

} // namespace velmira
