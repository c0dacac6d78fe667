/*
 * Turns a locked pixel buffer into an independent bitmap, choosing the channel layout from the
 * pixel format. Single-plane formats are copied directly with the buffer's stride, while the
 * planar one is repacked and converted by OpenCV first. The result is handed over only on success.
 */
#include "platform/video/PixelBufferImage.h"

#include "platform/video/PixelBufferLock.h"

#include <opencv2/imgproc.hpp>

namespace video {

CVReturn createImageFromPixelBuffer(PixelBuffer& buffer, std::shared_ptr<const gfx::Bitmap>& image) {
    image.reset();
    // Must be held before the addresses are read, since they are null on an unlocked buffer; it is
    // released on every return.
    PixelBufferLock lock(buffer, LockFlags::readOnly);
    if (!lock)
        return kCVReturnError;
    int width = buffer.width(), height = buffer.height();
    std::shared_ptr<const gfx::Bitmap> made;
    switch (buffer.pixelFormatType()) {
    case kCVPixelFormatType_32ARGB:
        made = gfx::Bitmap::copy(width, height, gfx::PixelLayout::xrgb(), buffer.baseAddress(), buffer.bytesPerRow());
        break;
    case kCVPixelFormatType_32BGRA:
        made = gfx::Bitmap::copy(width, height, gfx::PixelLayout::bgra(), buffer.baseAddress(), buffer.bytesPerRow());
        break;
    case kCVPixelFormatType_OneComponent8:
        made = gfx::Bitmap::copy(width, height, gfx::PixelLayout::gray(), buffer.baseAddress(), buffer.bytesPerRow());
        break;
    case kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange: {
        // OpenCV's NV12 conversion wants the two planes stacked without padding.
        int evenWidth = (width + 1) / 2 * 2, evenHeight = (height + 1) / 2 * 2;
        // A 5 x 3 buffer becomes 6 wide and 4 + 2 = 6 rows high. The padding column and row of
        // luma keep the fill value and are cropped by the final copy.
        cv::Mat stacked(evenHeight * 3 / 2, evenWidth, CV_8UC1, cv::Scalar(128));
        auto* luma = static_cast<const uint8_t*>(buffer.baseAddressOfPlane(0));
        auto* chroma = static_cast<const uint8_t*>(buffer.baseAddressOfPlane(1));
        for (int y = 0; y < height; ++y)
            std::copy_n(luma + size_t(y) * buffer.bytesPerRowOfPlane(0), width, stacked.ptr<uint8_t>(y));
        // Each chroma sample is a Cb, Cr byte pair, so a row is twice the plane's width: 3 samples
        // fill the 6 bytes exactly. The rows begin right after the evened luma height.
        for (int y = 0; y < buffer.heightOfPlane(1); ++y)
            std::copy_n(chroma + size_t(y) * buffer.bytesPerRowOfPlane(1), buffer.widthOfPlane(1) * 2,
                        stacked.ptr<uint8_t>(evenHeight + y));
        cv::Mat bgra;
        cv::cvtColor(stacked, bgra, cv::COLOR_YUV2BGRA_NV12);
        made = gfx::Bitmap::copy(width, height, gfx::PixelLayout::bgrx(), bgra.data, bgra.step);
        break;
    }
    default: break;
    }
    if (!made)
        return kCVReturnAllocationFailed;
    image = std::move(made);
    return kCVReturnSuccess;
}

} // namespace video
