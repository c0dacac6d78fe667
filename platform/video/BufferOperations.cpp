/*
 * Each operation validates its regions before a destination byte is written, then wraps the
 * caller's pointers and leaves the pixel work to the resampler or to OpenCV. No state is kept
 * between calls. The order of the checks decides which error code is returned when several
 * arguments are wrong.
 */
#include "platform/video/BufferOperations.h"

#include <cmath>
#include <functional>
#include <limits>

#include <opencv2/core.hpp>

#include "platform/graphics/Resampler.h"

namespace video {

namespace {

// Sizes are narrowed to int later, so larger ones are refused here. Padding at the end of rows is
// allowed.
bool fits(const ImageBuffer& b, size_t bytesPerPixel) {
    return b.width <= size_t(std::numeric_limits<int>::max()) && b.height <= size_t(std::numeric_limits<int>::max())
        && b.rowBytes >= b.width * bytesPerPixel;
}

// Compares whole byte spans, gaps between rows included, so two tiles side by side in one image
// count as overlapping. Both heights must be at least 1, or height - 1 wraps around; the caller
// rules out empty regions first.
bool overlaps(const ImageBuffer& a, const ImageBuffer& b, size_t bytesPerPixel) {
    auto begin = [](const ImageBuffer& x) { return reinterpret_cast<uintptr_t>(x.data); };
    auto end = [&](const ImageBuffer& x) { return begin(x) + (x.height - 1) * x.rowBytes + x.width * bytesPerPixel; };
    return begin(a) < end(b) && begin(b) < end(a);
}

} // namespace

ImageError scaleARGB8888(const ImageBuffer& source, const ImageBuffer& destination, void*, uint32_t flags) {
    if (flags != kvImageNoFlags)
        return kvImageUnknownFlagsBit;
    if (destination.width == 0 || destination.height == 0)
        return kvImageNoError;
    if (!source.data || !destination.data)
        return kvImageNullPointerArgument;
    if (source.width == 0 || source.height == 0 || !fits(source, 4) || !fits(destination, 4)
        || overlaps(source, destination, 4))
        return kvImageInvalidParameter;
    gfx::resample({static_cast<const uint8_t*>(source.data), int(source.width), int(source.height), source.rowBytes},
                  {static_cast<uint8_t*>(destination.data), int(destination.width), int(destination.height),
                   destination.rowBytes},
                  4);
    return kvImageNoError;
}

ImageError convertPlanarFToBGRX8888(const ImageBuffer& blue, const ImageBuffer& green, const ImageBuffer& red,
                                    uint8_t alpha, const ImageBuffer& destination, const float maximum[4],
                                    const float minimum[4], uint32_t flags) {
    if (flags != kvImageNoFlags)
        return kvImageUnknownFlagsBit;
    if (!blue.data || !green.data || !red.data || !destination.data || !maximum || !minimum)
        return kvImageNullPointerArgument;
    for (const ImageBuffer* plane : {&blue, &green, &red})
        if (plane->width != destination.width || plane->height != destination.height)
            return kvImageBufferSizeMismatch;
    if (!fits(blue, 4) || !fits(green, 4) || !fits(red, 4) || !fits(destination, 4))
        return kvImageInvalidParameter;
    if (destination.width == 0 || destination.height == 0)
        return kvImageNoError;
    const ImageBuffer* planes[3] = {&blue, &green, &red};
    // Equal bounds would divide by zero below. A NaN bound passes the comparison but fails the
    // finiteness test. The fourth entry of each array is not read.
    for (int c = 0; c < 3; ++c)
        if (!(maximum[c] != minimum[c]) || !std::isfinite(maximum[c]) || !std::isfinite(minimum[c]))
            return kvImageInvalidParameter;
    int width = int(destination.width), height = int(destination.height);
    cv::Mat out(height, width, CV_8UC4, destination.data, destination.rowBytes);
    cv::Mat converted[3];
    for (int c = 0; c < 3; ++c) {
        cv::Mat plane(height, width, CV_32FC1, planes[c]->data, planes[c]->rowBytes);
        // For a range of -1 to 1 the scale and the offset are both 127.5, so -1 becomes 0 and 1
        // becomes 255. A maximum below the minimum inverts the plane.
        double scale = 255.0 / (double(maximum[c]) - double(minimum[c]));
        plane.convertTo(converted[c], CV_8U, scale, -double(minimum[c]) * scale);
        // Not-a-number has no byte value: it becomes 0.
        cv::Mat nan = plane != plane;
        converted[c].setTo(0, nan);
    }
    cv::Mat alphaPlane(height, width, CV_8UC1, cv::Scalar(alpha));
    cv::Mat sources[4] = {converted[0], converted[1], converted[2], alphaPlane};
    // Pairs of source channel, counted across the four single-channel planes, and output channel.
    // The output matrix wraps the caller's memory, so the bytes land directly in the destination.
    int pairs[8] = {0, 0, 1, 1, 2, 2, 3, 3};
    cv::mixChannels(sources, 4, &out, 1, pairs, 4);
    return kvImageNoError;
}

} // namespace video
