#pragma once
// Conversions between images and pixel buffers, and buffer-to-buffer scaling.
//
// Every buffer filled from an image holds the image's top row first. Each operation takes and
// releases its own buffer locks, on every path. Failures give no buffer; the few that print say
// so below.
#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PixelLayout.h"
#include "platform/ui/views/Image.h"
#include "platform/video/Attributes.h"
#include "platform/video/PixelBuffer.h"

namespace velmira {

// Attribute sets for buffer creation.
video::Attributes bitmapAttributes();
video::Attributes compatibilityAttributes();

// Draws the image, orientation applied and stretched, into a new buffer of the given size.
[[nodiscard]] std::shared_ptr<video::PixelBuffer> makePixelBuffer(const ui::Image& image, int width, int height,
                                                                  video::OSType format, gfx::ColorSpace colorSpace,
                                                                  gfx::AlphaInfo alphaInfo);
// 32ARGB of the image's point size (each side truncated to a whole number).
[[nodiscard]] std::shared_ptr<video::PixelBuffer> pixelBuffer(const ui::Image& image);
[[nodiscard]] std::shared_ptr<video::PixelBuffer> pixelBuffer(const ui::Image& image, int width, int height);
// OneComponent8 grey.
[[nodiscard]] std::shared_ptr<video::PixelBuffer> pixelBufferGray(const ui::Image& image);
[[nodiscard]] std::shared_ptr<video::PixelBuffer> pixelBufferGray(const ui::Image& image, int width, int height);

// The same for a bitmap; without a size, its pixel size.
[[nodiscard]] std::shared_ptr<video::PixelBuffer> makePixelBuffer(const gfx::Bitmap& bitmap, int width, int height,
                                                                  video::OSType format, gfx::ColorSpace colorSpace,
                                                                  gfx::AlphaInfo alphaInfo);
[[nodiscard]] std::shared_ptr<video::PixelBuffer> pixelBuffer(const gfx::Bitmap& bitmap);
[[nodiscard]] std::shared_ptr<video::PixelBuffer> pixelBuffer(const gfx::Bitmap& bitmap, int width, int height);
[[nodiscard]] std::shared_ptr<video::PixelBuffer> pixelBufferGray(const gfx::Bitmap& bitmap);
[[nodiscard]] std::shared_ptr<video::PixelBuffer> pixelBufferGray(const gfx::Bitmap& bitmap, int width, int height);

// A new buffer with compatibilityAttributes(), pixels not initialised. Prints
// "Error: could not create pixel buffer <status>" on failure.
[[nodiscard]] std::shared_ptr<video::PixelBuffer> createPixelBuffer(int width, int height, video::OSType pixelFormat);
// 32BGRA.
[[nodiscard]] std::shared_ptr<video::PixelBuffer> createPixelBuffer(int width, int height);
// A buffer over newly allocated memory of rows 4 x width bytes (whatever the format), freed with
// the buffer. Prints "Error: out of memory" or "Error: could not create new pixel buffer".
[[nodiscard]] std::shared_ptr<video::PixelBuffer> createPixelBufferWithBytes(int width, int height,
                                                                             video::OSType pixelFormat);

// Scales the crop rectangle of the source into the top-left scaleWidth x scaleHeight pixels of
// the destination. Both buffers have 4 bytes per pixel. Failures print their console line and
// leave the destination as it was: a crop outside the source or a scaled size larger than the
// destination is refused as a scaling error.
void resizePixelBuffer(video::PixelBuffer& source, video::PixelBuffer& destination, int cropX, int cropY, int cropWidth,
                       int cropHeight, int scaleWidth, int scaleHeight);
// The whole source into the destination's top-left width x height pixels.
void resizePixelBuffer(video::PixelBuffer& source, video::PixelBuffer& destination, int width, int height);
// Into a new buffer of the scaled size and the source's format, carrying the source's
// propagating attachments; nothing when the scaling failed (its line printed), since the new
// buffer's pixels were then never written.
[[nodiscard]] std::shared_ptr<video::PixelBuffer> resizePixelBuffer(video::PixelBuffer& source, int cropX, int cropY,
                                                                    int cropWidth, int cropHeight, int scaleWidth,
                                                                    int scaleHeight);
[[nodiscard]] std::shared_ptr<video::PixelBuffer> resizePixelBuffer(video::PixelBuffer& source, int width, int height);

// A new buffer of the same size and format with the same pixels. Its attributes are the
// source's propagating attachments with the given attributes merged over them.
[[nodiscard]] std::shared_ptr<video::PixelBuffer> deepCopy(video::PixelBuffer& source);
[[nodiscard]] std::shared_ptr<video::PixelBuffer> deepCopy(video::PixelBuffer& source,
                                                           const video::Attributes& attributes);

} // namespace velmira
