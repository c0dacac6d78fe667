#pragma once
// A bitmap made from a pixel buffer's pixels (the platform's VTCreateCGImageFromCVPixelBuffer).
#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/video/PixelBuffer.h"

namespace video {

// Copies the pixels: 32ARGB gives an X, R, G, B bitmap (the first byte is not read as alpha),
// 32BGRA a premultiplied B, G, R, A bitmap, OneComponent8 a grey one, and the planar luma-chroma
// format an RGB bitmap converted from it. The buffer is locked read-only meanwhile; a buffer that
// cannot be locked gives kCVReturnError, a failed allocation kCVReturnAllocationFailed.
[[nodiscard]] CVReturn createImageFromPixelBuffer(PixelBuffer& buffer, std::shared_ptr<const gfx::Bitmap>& image);

} // namespace video
