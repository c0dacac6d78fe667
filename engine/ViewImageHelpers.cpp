/*
 * Draws a view into an image through the layer renderer.
 */
#include "engine/ViewImageHelpers.h"

#include "platform/render/LayerRenderer.h"

std::shared_ptr<ui::Image> renderedImage(ui::View& view) { return render::LayerRenderer::image(view); }
