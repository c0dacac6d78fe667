#pragma once
// Conversions between platform images, bitmaps, pixel buffers and raw byte arrays.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/views/Image.h"
#include "platform/video/PixelBuffer.h"

namespace velmira {

// The image itself when it is upright; otherwise a redraw with the same size in points and scale,
// orientation up, whose pixels read upright. Nothing when no canvas can be made.
[[nodiscard]] std::shared_ptr<ui::Image> normalizedOrientation(const std::shared_ptr<ui::Image>& image);

// The buffer's pixels as a bitmap, and as a platform image at scale 1; nothing when no bitmap results.
[[nodiscard]] std::shared_ptr<const gfx::Bitmap> makeCGImage(video::PixelBuffer& pixelBuffer);
[[nodiscard]] std::shared_ptr<ui::Image> makeImage(video::PixelBuffer& pixelBuffer);

// The bitmap's pixels as width x height x 4 bytes R, G, B, A, alpha premultiplied; zeros when the
// bitmap cannot be drawn.
std::vector<uint8_t> rgbaBytes(const gfx::Bitmap& bitmap);
// Bitmaps over copies of byte arrays: R, G, B, A premultiplied (4 bytes per pixel) or grey
// (1 byte per pixel). Nothing when the array is shorter than the size needs.
[[nodiscard]] std::shared_ptr<const gfx::Bitmap> cgImageFromRGBABytes(const std::vector<uint8_t>& bytes, int width,
                                                                      int height);
[[nodiscard]] std::shared_ptr<const gfx::Bitmap> cgImageFromGrayBytes(const std::vector<uint8_t>& bytes, int width,
                                                                      int height);

} // namespace velmira
