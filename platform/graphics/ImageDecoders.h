#pragma once
// Inside the graphics module only: the JPEG and PNG decoders behind ImageCodec. Each takes a
// whole file whose header ImageCodec has checked, and gives its pixels in the codec's layouts
// (B, G, R, unused; premultiplied B, G, R, A; grey) or throws ImageDecodeError. What the libraries
// have to say goes into that error or is dropped; none of it reaches the console.
#include "platform/graphics/Bitmap.h"

#include <cstdint>
#include <memory>
#include <span>

namespace gfx::decoders {

// SCALEDENOMINATOR 2, 4 or 8 has the library decode at that fraction of the size, which costs
// about that much less (thumbnails).
[[nodiscard]] std::shared_ptr<const Bitmap> decodeJPEG(std::span<const uint8_t> bytes, int scaleDenominator = 1);
[[nodiscard]] std::shared_ptr<const Bitmap> decodePNG(std::span<const uint8_t> bytes);

// Premultiplies rows of straight B, G, R, A in place; true when every pixel was opaque.
bool premultiply(uint8_t* pixels, int width, int height, size_t bytesPerRow);

} // namespace gfx::decoders
