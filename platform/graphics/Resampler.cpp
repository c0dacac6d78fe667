/*
 * Scales pixel regions in two ways that follow one rule: area averaging when neither axis grows,
 * bilinear interpolation otherwise. resample hands the work to OpenCV, while resampleReference
 * first builds a list of weighted source samples (a Tap) for each destination column and row, then
 * sums their products for each channel.
 */
#include "platform/graphics/Resampler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace gfx {

namespace {

// An unchanged length counts as shrinking: 100 x 50 to 100 x 20 is averaged, but 100 x 50 to 120 x
// 20 is interpolated on both axes.
bool shrinksBothWays(const ConstPixelRegion& s, const PixelRegion& d) {
    return d.width <= s.width && d.height <= s.height;
}

bool isEmpty(const ConstPixelRegion& s, const PixelRegion& d) {
    return !s.data || !d.data || s.width <= 0 || s.height <= 0 || d.width <= 0 || d.height <= 0;
}

// Weights of the source samples that make one destination sample along one axis.
struct Tap {
    int first = 0;
    std::vector<double> weights;
};

// Weighs each source sample by the share of the destination sample it covers, so the weights add
// up to 1. From 5 samples to 2 the scale is 2.5: the first tap is 0.4, 0.4, 0.2 from sample 0, the
// second 0.2, 0.4, 0.4 from sample 2.
std::vector<Tap> areaTaps(int sourceLength, int destinationLength) {
    std::vector<Tap> taps(static_cast<size_t>(destinationLength));
    double scale = double(sourceLength) / destinationLength;
    for (int i = 0; i < destinationLength; ++i) {
        double start = i * scale, end = (i + 1) * scale;
        int first = int(std::floor(start));
        taps[size_t(i)].first = first;
        for (int s = first; s < sourceLength && s < end; ++s) {
            double overlap = std::min(end, double(s + 1)) - std::max(start, double(s));
            taps[size_t(i)].weights.push_back(overlap / scale);
        }
    }
    return taps;
}

std::vector<Tap> linearTaps(int sourceLength, int destinationLength) {
    std::vector<Tap> taps(static_cast<size_t>(destinationLength));
    double scale = double(sourceLength) / destinationLength;
    for (int i = 0; i < destinationLength; ++i) {
        // Lines up sample centres. From 2 samples to 4, the positions are -0.25, 0.25, 0.75 and
        // 1.25; the second gives weights 0.75 and 0.25.
        double position = (i + 0.5) * scale - 0.5;
        int first = int(std::floor(position));
        double fraction = position - first;
        // Positions beyond the outer centres take the edge sample alone, which also keeps first +
        // 1 inside the source.
        if (first < 0)
            first = 0, fraction = 0;
        if (first >= sourceLength - 1)
            first = sourceLength - 1, fraction = 0;
        taps[size_t(i)].first = first;
        taps[size_t(i)].weights = {1 - fraction};
        if (fraction > 0)
            taps[size_t(i)].weights.push_back(fraction);
    }
    return taps;
}

} // namespace

void resample(const ConstPixelRegion& source, const PixelRegion& destination, int channels) {
    if (isEmpty(source, destination) || channels < 1 || channels > 4)
        return;
    int type = CV_8UC(channels);
    // The cast is there because cv::Mat takes a mutable pointer; this matrix is only read.
    cv::Mat from(source.height, source.width, type, const_cast<uint8_t*>(source.data), source.bytesPerRow);
    cv::Mat to(destination.height, destination.width, type, destination.data, destination.bytesPerRow);
    if (from.size() == to.size()) {
        from.copyTo(to);
        return;
    }
    // The destination matrix already has the right size and type, so OpenCV writes into the
    // caller's memory instead of allocating its own.
    cv::resize(from, to, to.size(), 0, 0, shrinksBothWays(source, destination) ? cv::INTER_AREA : cv::INTER_LINEAR);
}

void resampleReference(const ConstPixelRegion& source, const PixelRegion& destination, int channels) {
    if (isEmpty(source, destination) || channels < 1 || channels > 4)
        return;
    bool area = shrinksBothWays(source, destination);
    auto columns = area ? areaTaps(source.width, destination.width) : linearTaps(source.width, destination.width);
    auto rows = area ? areaTaps(source.height, destination.height) : linearTaps(source.height, destination.height);
    for (int y = 0; y < destination.height; ++y) {
        const Tap& rowTap = rows[size_t(y)];
        for (int x = 0; x < destination.width; ++x) {
            const Tap& columnTap = columns[size_t(x)];
            for (int c = 0; c < channels; ++c) {
                double sum = 0;
                for (size_t j = 0; j < rowTap.weights.size(); ++j) {
                    const uint8_t* row = source.data + size_t(rowTap.first + int(j)) * source.bytesPerRow;
                    for (size_t i = 0; i < columnTap.weights.size(); ++i)
                        sum += rowTap.weights[j] * columnTap.weights[i]
                             * row[size_t(columnTap.first + int(i)) * size_t(channels) + size_t(c)];
                }
                destination.data[size_t(y) * destination.bytesPerRow + size_t(x) * size_t(channels) + size_t(c)] =
                    uint8_t(std::clamp(std::lround(sum), 0L, 255L));
            }
        }
    }
}

} // namespace gfx
