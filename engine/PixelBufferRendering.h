#pragma once
// Pixel buffers through a filter-graph rendering context: a buffer rendered to a bitmap or a
// platform image, and a buffer scaled into another by the context. The caller chooses the context.
#include <memory>

#include "platform/filters/Context.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/views/Image.h"
#include "platform/video/PixelBuffer.h"

namespace velmira {

// The buffer rendered by the context over (0, 0, width, height); nothing when no bitmap results.
[[nodiscard]] std::shared_ptr<const gfx::Bitmap> makeCGImage(video::PixelBuffer& pixelBuffer,
                                                             const filters::Context& context);
[[nodiscard]] std::shared_ptr<ui::Image> makeImage(video::PixelBuffer& pixelBuffer, const filters::Context& context);

// The whole source scaled by (width / source width, height / source height) and rendered into
// the top-left of `output` (a 4-byte format). Prints nothing; failures leave `output` as it was.
void resizePixelBuffer(video::PixelBuffer& source, int width, int height, video::PixelBuffer& output,
                       const filters::Context& context);

} // namespace velmira
