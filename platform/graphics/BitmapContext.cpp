/*
 * Draws rectangles and bitmaps into an 8-bit pixel buffer that the caller supplies or the context
 * owns. User space has y going up, and each drawing call first turns its geometry into memory
 * pixels through userToMemory. drawImage then chooses by the matrix between a direct write,
 * resampling and warping. Except for the direct write, drawing ends in compositeRow, which applies
 * coverage, clip, alpha and blend mode. Clips are themselves drawn into temporary gray contexts of
 * the same size and merged into one byte per pixel.
 */
#include "platform/graphics/BitmapContext.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include <opencv2/imgproc.hpp>

#include "platform/graphics/Resampler.h"

namespace gfx {

namespace {

constexpr double epsilon = 1e-9;

bool near0(double v) { return std::abs(v) < epsilon; }

// Checked before drawing, because infinite or NaN values cannot be converted to pixel positions.
bool isFinite(const AffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) && std::isfinite(t.tx)
        && std::isfinite(t.ty);
}

// Rounds to nearest and clamps, so 0.5 gives 128 and slight overshoot from blending cannot wrap
// around.
uint8_t toByte(float v) { return uint8_t(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }

// The weights add up to 1000 and the 500 rounds to nearest: white stays 255, and pure green gives
// (149685 + 500) / 1000 = 150.
uint8_t luminance(int r, int g, int b) { return uint8_t((299 * r + 587 * g + 114 * b + 500) / 1000); }

// The byte of a four-byte pixel that holds neither red, green nor blue (alpha or unused).
int fourthIndex(const PixelLayout& l) { return 6 - l.redIndex() - l.greenIndex() - l.blueIndex(); }

// A pixel as premultiplied RGBA in 0..1.
void readPremultiplied(const PixelLayout& l, const uint8_t* p, float out[4]) {
    if (l.colorSpace == ColorSpace::deviceGray) {
        // Gray pixels carry no alpha, so they count as opaque.
        out[0] = out[1] = out[2] = p[0] / 255.0f;
        out[3] = 1;
        return;
    }
    float r = p[l.redIndex()] / 255.0f, g = p[l.greenIndex()] / 255.0f, b = p[l.blueIndex()] / 255.0f;
    int ai = l.alphaIndex();
    // Without an alpha channel the fourth byte is ignored and the pixel is opaque.
    float a = ai < 0 ? 1.0f : p[ai] / 255.0f;
    if (ai >= 0 && !l.isPremultiplied())
        r *= a, g *= a, b *= a;
    out[0] = r, out[1] = g, out[2] = b, out[3] = a;
}

// The reverse of readPremultiplied: colour is divided by alpha again when the layout stores it
// unmultiplied.
void writePremultiplied(const PixelLayout& l, uint8_t* p, const float in[4]) {
    if (l.colorSpace == ColorSpace::deviceGray) {
        // Gray has nowhere to keep alpha, so the premultiplied colour is stored as it is, as if
        // over black.
        p[0] = luminance(toByte(in[0]), toByte(in[1]), toByte(in[2]));
        return;
    }
    int ai = l.alphaIndex();
    float r = in[0], g = in[1], b = in[2], a = in[3];
    // A fully transparent pixel has no colour to recover, and dividing by its alpha would fail.
    if (ai >= 0 && !l.isPremultiplied() && a > 0)
        r /= a, g /= a, b /= a;
    p[l.redIndex()] = toByte(r);
    p[l.greenIndex()] = toByte(g);
    p[l.blueIndex()] = toByte(b);
    // An unused fourth byte is filled with 255 rather than left with old contents.
    p[fourthIndex(l)] = ai < 0 ? 255 : toByte(a);
}

// Converts a row of opaque pixels between layouts (the source has no alpha).
void convertOpaqueRow(const PixelLayout& from, const uint8_t* s, const PixelLayout& to, uint8_t* d, int count) {
    bool grayIn = from.colorSpace == ColorSpace::deviceGray, grayOut = to.colorSpace == ColorSpace::deviceGray;
    if (grayIn && grayOut) {
        // memmove because the two rows are allowed to overlap.
        std::memmove(d, s, size_t(count));
        return;
    }
    if (grayOut) {
        int ri = from.redIndex(), gi = from.greenIndex(), bi = from.blueIndex();
        for (int x = 0; x < count; ++x, s += 4)
            d[x] = luminance(s[ri], s[gi], s[bi]);
        return;
    }
    int ro = to.redIndex(), go = to.greenIndex(), bo = to.blueIndex(), fo = fourthIndex(to);
    if (grayIn) {
        for (int x = 0; x < count; ++x, d += 4)
            d[ro] = d[go] = d[bo] = s[x], d[fo] = 255;
        return;
    }
    // Four bytes to four: move whole 32-bit words with shifts. The shift of byte i depends on the
    // machine's byte order, so the bytes land at the same memory offsets on any machine.
    auto shiftOf = [](int byteIndex) {
        // Byte 2 sits at shift 16 on a little-endian machine and at shift 8 on a big-endian one.
        return unsigned(std::endian::native == std::endian::little ? 8 * byteIndex : 8 * (3 - byteIndex));
    };
    unsigned rs = shiftOf(from.redIndex()), gs = shiftOf(from.greenIndex()), bs = shiftOf(from.blueIndex());
    unsigned rd = shiftOf(ro), gd = shiftOf(go), bd = shiftOf(bo);
    uint32_t opaque = 0xFFu << shiftOf(fo);
    for (int x = 0; x < count; ++x, s += 4, d += 4) {
        uint32_t in, out;
        // Copied through memcpy because a row need not be aligned for 32-bit access.
        std::memcpy(&in, s, 4);
        // R, G, B = 1, 2, 3 going from RGBA to BGRA on a little-endian machine gives the word
        // 0xFF010203, stored as the bytes 3, 2, 1, 255.
        out = ((in >> rs) & 0xFF) << rd | ((in >> gs) & 0xFF) << gd | ((in >> bs) & 0xFF) << bd | opaque;
        std::memcpy(d, &out, 4);
    }
}

void reverseRow(uint8_t* row, int count, int bytesPerPixel) {
    // Swaps whole pixels from both ends inwards; with an odd count the middle one stays in place.
    for (int i = 0, j = count - 1; i < j; ++i, --j)
        std::swap_ranges(row + i * bytesPerPixel, row + (i + 1) * bytesPerPixel, row + j * bytesPerPixel);
}

// Where an axis-aligned transform puts a width x height bitmap, in whole memory pixels.
struct AlignedPlacement {
    // x1 and y1 are exclusive. The edges are kept in order, and mirroring is recorded separately
    // in the flip flags.
    int x0, y0, x1, y1;
    bool flipX, flipY;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

// Rounds the edges rather than the size, so two pictures that share an edge meet without a gap or
// overlap. A 10 pixel wide bitmap with a = -2 and tx = 30 covers columns 10 to 30 and is flipped.
AlignedPlacement alignedPlacement(const AffineTransform& m, int width, int height) {
    double xa = m.tx, xb = m.tx + m.a * width, ya = m.ty, yb = m.ty + m.d * height;
    return {int(std::lround(std::min(xa, xb))),
            int(std::lround(std::min(ya, yb))),
            int(std::lround(std::max(xa, xb))),
            int(std::lround(std::max(ya, yb))),
            m.a < 0,
            m.d < 0};
}

// One channel of coverage: alpha when the bitmap has it, otherwise its brightness.
std::shared_ptr<const Bitmap> coverageOf(const Bitmap& mask) {
    const PixelLayout& l = mask.layout();
    if (l.colorSpace == ColorSpace::deviceGray)
        return Bitmap::copy(mask.width(), mask.height(), l, mask.data(), mask.bytesPerRow());
    std::vector<uint8_t> values(size_t(mask.width()) * size_t(mask.height()));
    int ai = l.alphaIndex();
    for (int y = 0; y < mask.height(); ++y) {
        const uint8_t* p = mask.row(y);
        uint8_t* out = values.data() + size_t(y) * size_t(mask.width());
        for (int x = 0; x < mask.width(); ++x, p += 4)
            out[x] = ai >= 0 ? p[ai] : luminance(p[l.redIndex()], p[l.greenIndex()], p[l.blueIndex()]);
    }
    return Bitmap::copy(mask.width(), mask.height(), PixelLayout::gray(), values.data(), size_t(mask.width()));
}

} // namespace

// Refuses layouts with unmultiplied alpha, although bitmaps may have them. Memory passed in stays
// the caller's: it must hold bytesPerRow * height bytes and outlive the context.
std::shared_ptr<BitmapContext> BitmapContext::make(void* data, int width, int height, int bitsPerComponent,
                                                   size_t bytesPerRow, ColorSpace colorSpace, AlphaInfo alphaInfo,
                                                   ByteOrder byteOrder) {
    PixelLayout layout{colorSpace, alphaInfo, byteOrder};
    if (bitsPerComponent != 8 || !layout.isSupported() || alphaInfo == AlphaInfo::first || alphaInfo == AlphaInfo::last)
        return nullptr;
    if (width <= 0 || height <= 0 || width > Bitmap::maxDimension || height > Bitmap::maxDimension)
        return nullptr;
    size_t rowLength = size_t(width) * size_t(layout.bytesPerPixel());
    // Zero asks for packed rows. The clipping code relies on this to get masks with exactly one
    // byte per pixel.
    if (bytesPerRow == 0)
        bytesPerRow = rowLength;
    if (bytesPerRow < rowLength)
        return nullptr;
    std::vector<uint8_t> storage;
    // Without a caller's buffer the context owns its pixels, which start as zeros.
    if (!data) {
        try {
            storage.assign(bytesPerRow * size_t(height), 0);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        data = storage.data();
    }
    return std::make_shared<BitmapContext>(static_cast<uint8_t*>(data), std::move(storage), width, height, bytesPerRow,
                                           layout);
}

// data_ is derived from storage_, so storage_ must be initialised before it. An empty storage_
// means that the pixels belong to the caller.
BitmapContext::BitmapContext(uint8_t* data, std::vector<uint8_t> storage, int width, int height, size_t bytesPerRow,
                             PixelLayout layout)
    : storage_(std::move(storage)), data_(storage_.empty() ? data : storage_.data()), width_(width), height_(height),
      bytesPerRow_(bytesPerRow), layout_(layout) {}

// Saves the whole state, clip included. The clip is shared rather than copied, which works because
// intersectClip replaces it and does not edit it.
void BitmapContext::saveGState() { saved_.push_back(state_); }

void BitmapContext::restoreGState() {
    // A restore without a matching save changes nothing.
    if (saved_.empty())
        return;
    state_ = std::move(saved_.back());
    saved_.pop_back();
}

// As on the platform, a new transform applies before the current one (in user space).
void BitmapContext::translateBy(double tx, double ty) { concatenate(AffineTransform::translation(tx, ty)); }
void BitmapContext::scaleBy(double sx, double sy) { concatenate(AffineTransform::scale(sx, sy)); }
void BitmapContext::rotateBy(double radians) { concatenate(AffineTransform::rotation(radians)); }
// The new matrix goes on the left so that points meet it first: after translateBy(10, 0) and
// scaleBy(2, 2), the point (1, 0) lands at (12, 0).
void BitmapContext::concatenate(const AffineTransform& transform) { state_.ctm = transform.concatenating(state_.ctm); }

AffineTransform BitmapContext::userToMemory() const {
    // Device space has y up from the bottom edge; memory rows go down from the top.
    return state_.ctm.concatenating({1, 0, 0, -1, 0, double(height_)});
}

void BitmapContext::fill(const Rect& rect) { fillCoverage(userToMemory(), rect, state_.blendMode, state_.fillColor); }

// Honours the clip but not the state's alpha or blend mode.
void BitmapContext::clear(const Rect& rect) { fillCoverage(userToMemory(), rect, BlendMode::clear, Color::clear()); }

// Finds the pixels the rectangle touches and how much of each it covers, then composites one
// constant colour row by row. Clipping uses it as well, to draw its masks.
void BitmapContext::fillCoverage(const AffineTransform& m, const Rect& rect, BlendMode mode, const Color& color) {
    if (!isFinite(m) || rect.isEmpty())
        return;
    // Premultiplied, as compositeRow expects.
    float source[4] = {float(color.r * color.a), float(color.g * color.a), float(color.b * color.a), float(color.a)};
    // Limited to the context, so the sizes and row indices derived from it stay within the buffer.
    Rect box = m.apply(rect).intersection(Rect(0, 0, width_, height_));
    if (box.isEmpty())
        return;
    int x0 = int(std::floor(box.minX())), x1 = int(std::ceil(box.maxX()));
    int y0 = int(std::floor(box.minY())), y1 = int(std::ceil(box.maxY()));
    cv::Mat polygonMask;
    // An axis-aligned rectangle gets hard edges on whole pixels in place of the outward-rounded
    // box: 0.6 to 2.4 covers column 1 alone. Anything turned or skewed gets a smoothed polygon
    // mask.
    if (near0(m.b) && near0(m.c)) {
        Rect exact = m.apply(rect);
        x0 = std::max(0, int(std::lround(exact.minX()))), x1 = std::min(width_, int(std::lround(exact.maxX())));
        y0 = std::max(0, int(std::lround(exact.minY()))), y1 = std::min(height_, int(std::lround(exact.maxY())));
    } else {
        // The mask covers just the visible box, so the corners below are given relative to x0 and
        // y0.
        polygonMask = cv::Mat::zeros(y1 - y0, x1 - x0, CV_8UC1);
        Point corners[4] = {{rect.minX(), rect.minY()},
                            {rect.maxX(), rect.minY()},
                            {rect.maxX(), rect.maxY()},
                            {rect.minX(), rect.maxY()}};
        std::vector<cv::Point> points;
        for (auto& c : corners) {
            Point p = m.apply(c);
            // Fixed-point coordinates with 4 fractional bits, matching the last argument of
            // fillConvexPoly: 2.5 pixels becomes 40.
            points.emplace_back(int(std::lround((p.x - x0) * 16)), int(std::lround((p.y - y0) * 16)));
        }
        cv::fillConvexPoly(polygonMask, points, cv::Scalar(255), cv::LINE_AA, 4);
    }
    // Rounding can leave nothing, as when a thin rectangle from 2.1 to 2.4 has both edges at 2.
    if (x1 <= x0 || y1 <= y0)
        return;
    int count = x1 - x0;
    std::vector<float> span(size_t(count) * 4), coverage(static_cast<size_t>(count));
    for (int x = 0; x < count; ++x)
        std::copy(source, source + 4, span.begin() + 4 * x);
    for (int y = y0; y < y1; ++y) {
        // An empty mask stands for the axis-aligned case, where each pixel in the range is fully
        // covered.
        for (int x = 0; x < count; ++x)
            coverage[size_t(x)] = polygonMask.empty() ? 1.0f : polygonMask.at<uint8_t>(y - y0, x) / 255.0f;
        compositeRow(y, x0, count, span.data(), coverage.data(), mode);
    }
}

void BitmapContext::drawImage(const Bitmap& bitmap, const Rect& rect) {
    if (rect.isEmpty())
        return;
    // Pixel row v goes to the top of the rectangle in y-up space.
    AffineTransform placement{
        rect.size.width / bitmap.width(), 0, 0, -rect.size.height / bitmap.height(), rect.origin.x,
        rect.origin.y + rect.size.height};
    drawImage(bitmap, placement);
}

void BitmapContext::drawImage(const Bitmap& bitmap, const AffineTransform& placement) {
    // From here on, m leads straight from bitmap pixels to memory pixels.
    AffineTransform m = placement.concatenating(userToMemory());
    if (!isFinite(m))
        return;
    const Bitmap* source = &bitmap;
    // Declared outside the branch so that the transposed pixels outlive the drawing calls that use
    // source.
    std::shared_ptr<const Bitmap> turned;
    if (near0(m.a) && near0(m.d) && !near0(m.b) && !near0(m.c)) {
        // A quarter turn: transpose the pixels once, then it is a plain scale.
        int type = CV_8UC(bitmap.layout().bytesPerPixel());
        // The cast is needed to wrap the pixels in a cv::Mat; transpose only reads from it.
        cv::Mat from(bitmap.height(), bitmap.width(), type, const_cast<uint8_t*>(bitmap.data()), bitmap.bytesPerRow());
        cv::Mat to;
        cv::transpose(from, to);
        turned = Bitmap::copy(to.cols, to.rows, bitmap.layout(), to.data, to.step);
        if (!turned)
            return;
        source = turned.get();
        // Pixel (x, y) of the transposed bitmap was (y, x) before, so the axes are swapped back
        // before m applies. The product has its scale in a and d, which leads it into the
        // axis-aligned branch.
        m = AffineTransform{0, 1, 1, 0, 0, 0}.concatenating(m);
    }
    if (near0(m.b) && near0(m.c)) {
        // drawDirect makes its refusals before it writes a pixel, so the fallback starts from an
        // untouched buffer. Keep new conditions ahead of the first write.
        if (!drawDirect(*source, m))
            drawResampled(*source, m);
    } else {
        drawWarped(*source, m);
    }
}

// Writes the picture straight into the buffer without blending, and returns false when the picture
// or the state needs more than that.
bool BitmapContext::drawDirect(const Bitmap& bitmap, const AffineTransform& m) {
    const PixelLayout& from = bitmap.layout();
    bool plain = state_.blendMode == BlendMode::normal || state_.blendMode == BlendMode::copy;
    // With an opaque source, full alpha and no clip, normal and copy both simply replace the
    // pixels.
    if (from.hasAlpha() || !plain || state_.alpha < 1 || state_.clip)
        return false;
    AlignedPlacement p = alignedPlacement(m, bitmap.width(), bitmap.height());
    // Rows are written whole with no clipping, so the picture has to lie entirely inside the
    // context.
    if (p.x0 < 0 || p.y0 < 0 || p.x1 > width_ || p.y1 > height_ || p.width() <= 0 || p.height() <= 0)
        return false;
    int bpp = layout_.bytesPerPixel();
    uint8_t* origin = data_ + size_t(p.y0) * bytesPerRow_ + size_t(p.x0) * size_t(bpp);
    // At its original size the picture needs one pass: a vertical flip chooses the source row, and
    // a horizontal flip reverses the row after conversion.
    if (p.width() == bitmap.width() && p.height() == bitmap.height()) {
        for (int y = 0; y < p.height(); ++y) {
            uint8_t* row = origin + size_t(y) * bytesPerRow_;
            convertOpaqueRow(from, bitmap.row(p.flipY ? p.height() - 1 - y : y), layout_, row, p.width());
            if (p.flipX)
                reverseRow(row, p.width(), bpp);
        }
        return true;
    }
    // Scaling writes directly into the context in the source's own layout, which fits only if both
    // pixels have the same size.
    if (from.bytesPerPixel() != bpp)
        return false;
    resample({bitmap.data(), bitmap.width(), bitmap.height(), bitmap.bytesPerRow()},
             {origin, p.width(), p.height(), bytesPerRow_}, bpp);
    std::vector<uint8_t> scratch(size_t(p.width()) * size_t(bpp));
    for (int y = 0; y < p.height(); ++y) {
        uint8_t* row = origin + size_t(y) * bytesPerRow_;
        // Until here the row holds the source's byte order. It is converted from a scratch copy,
        // because the row itself is the target.
        if (!(from == layout_)) {
            std::memcpy(scratch.data(), row, scratch.size());
            convertOpaqueRow(from, scratch.data(), layout_, row, p.width());
        }
        if (p.flipX)
            reverseRow(row, p.width(), bpp);
    }
    // Swaps just the picture's part of each row, scratch.size() bytes, so pixels to its left and
    // right are untouched.
    if (p.flipY)
        for (int i = 0, j = p.height() - 1; i < j; ++i, --j)
            std::swap_ranges(origin + size_t(i) * bytesPerRow_, origin + size_t(i) * bytesPerRow_ + scratch.size(),
                             origin + size_t(j) * bytesPerRow_);
    return true;
}

// Scales the picture into a temporary buffer in its own layout, then composites the visible part
// row by row. This handles alpha, blend modes, clips and pictures that reach past the edges.
void BitmapContext::drawResampled(const Bitmap& bitmap, const AffineTransform& m) {
    AlignedPlacement p = alignedPlacement(m, bitmap.width(), bitmap.height());
    int vx0 = std::max(p.x0, 0), vx1 = std::min(p.x1, width_), vy0 = std::max(p.y0, 0), vy1 = std::min(p.y1, height_);
    if (vx1 <= vx0 || vy1 <= vy0)
        return;
    double full = double(p.width()) * p.height(), visible = double(vx1 - vx0) * (vy1 - vy0);
    // Scaling makes the whole picture, seen or not. A placement of 20000 x 2000 with 1000 x 1000
    // showing has 40 million pixels against 1 million visible, above both limits, so it is warped
    // instead. The product is taken in double because it could overflow an int.
    if (full > 4 * visible && full > double(1 << 24)) {
        // Mostly outside the context: sample only what shows.
        drawWarped(bitmap, m);
        return;
    }
    const PixelLayout& from = bitmap.layout();
    int bpp = from.bytesPerPixel();
    const uint8_t* pixels = bitmap.data();
    size_t stride = bitmap.bytesPerRow();
    std::vector<uint8_t> scaled;
    // At the original size the bitmap's own rows are read and no buffer is made.
    if (p.width() != bitmap.width() || p.height() != bitmap.height()) {
        stride = size_t(p.width()) * size_t(bpp);
        scaled.resize(stride * size_t(p.height()));
        resample({bitmap.data(), bitmap.width(), bitmap.height(), bitmap.bytesPerRow()},
                 {scaled.data(), p.width(), p.height(), stride}, bpp);
        pixels = scaled.data();
    }
    int count = vx1 - vx0;
    std::vector<float> span(size_t(count) * 4), coverage(size_t(count), 1.0f);
    for (int y = vy0; y < vy1; ++y) {
        // With rows 10 to 14 (end exclusive) and a vertical flip, memory row 13 reads source row 0
        // and row 10 reads source row 3.
        int sy = p.flipY ? p.y1 - 1 - y : y - p.y0;
        const uint8_t* row = pixels + size_t(sy) * stride;
        for (int x = vx0; x < vx1; ++x) {
            int sx = p.flipX ? p.x1 - 1 - x : x - p.x0;
            readPremultiplied(from, row + size_t(sx) * size_t(bpp), &span[size_t(x - vx0) * 4]);
        }
        compositeRow(y, vx0, count, span.data(), coverage.data(), state_.blendMode);
    }
}

// Samples the source backwards for each pixel of the visible bounding box, which suits turned and
// skewed pictures as well as huge ones that barely show.
void BitmapContext::drawWarped(const Bitmap& bitmap, const AffineTransform& m) {
    Rect box = m.apply(Rect(0, 0, bitmap.width(), bitmap.height())).intersection(Rect(0, 0, width_, height_));
    if (box.isEmpty())
        return;
    int x0 = int(std::floor(box.minX())), x1 = int(std::ceil(box.maxX()));
    int y0 = int(std::floor(box.minY())), y1 = int(std::ceil(box.maxY()));
    // The source as premultiplied R, G, B, A so that the transparent border blends correctly.
    cv::Mat source(bitmap.height(), bitmap.width(), CV_8UC4);
    float pixel[4];
    for (int y = 0; y < bitmap.height(); ++y) {
        const uint8_t* row = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            readPremultiplied(bitmap.layout(), row + size_t(x) * size_t(bitmap.layout().bytesPerPixel()), pixel);
            cv::Vec4b& out = source.at<cv::Vec4b>(y, x);
            for (int c = 0; c < 4; ++c)
                out[c] = toByte(pixel[c]);
        }
    }
    // Destination pixel centre (x + 0.5, y + 0.5) maps back to a source sample at centre - 0.5.
    AffineTransform inverse = m.inverted();
    // The output image starts at (x0, y0), so that offset is folded into the matrix. For a plain
    // shift by 3 with x0 = 3, column 0 reads 3.5 - 3 - 0.5 = source column 0.
    double ox = x0 + 0.5, oy = y0 + 0.5;
    cv::Matx23d map(inverse.a, inverse.c, inverse.a * ox + inverse.c * oy + inverse.tx - 0.5, inverse.b, inverse.d,
                    inverse.b * ox + inverse.d * oy + inverse.ty - 0.5);
    cv::Mat warped;
    // WARP_INVERSE_MAP tells OpenCV that the matrix already leads from destination to source.
    // Samples beyond the picture are transparent, and blending with them softens its edges.
    cv::warpAffine(source, warped, map, cv::Size(x1 - x0, y1 - y0), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                   cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0, 0));
    int count = x1 - x0;
    std::vector<float> span(size_t(count) * 4), coverage(size_t(count), 1.0f);
    for (int y = y0; y < y1; ++y) {
        const cv::Vec4b* row = warped.ptr<cv::Vec4b>(y - y0);
        for (int x = 0; x < count; ++x)
            for (int c = 0; c < 4; ++c)
                span[size_t(x) * 4 + size_t(c)] = row[x][c] / 255.0f;
        compositeRow(y, x0, count, span.data(), coverage.data(), state_.blendMode);
    }
}

// Blends one row of premultiplied RGBA floats into the buffer. The caller must keep y and the
// range from x0 to x0 + count inside the context, as nothing is checked here.
void BitmapContext::compositeRow(int y, int x0, int count, const float* source, const float* coverage, BlendMode mode) {
    const PixelLayout& l = layout_;
    int bpp = l.bytesPerPixel();
    uint8_t* row = data_ + size_t(y) * bytesPerRow_;
    // The clip has one byte per pixel and rows of width_ bytes, whatever the stride of the
    // context.
    const uint8_t* clip = state_.clip ? state_.clip->data() + size_t(y) * size_t(width_) : nullptr;
    float alpha = float(state_.alpha);
    for (int i = 0; i < count; ++i) {
        int x = x0 + i;
        float k = coverage[i] * (clip ? clip[x] / 255.0f : 1.0f);
        // An uncovered pixel is skipped, so its bytes are not put through a read and write round
        // trip.
        if (k <= 0)
            continue;
        uint8_t* p = row + size_t(x) * size_t(bpp);
        float d[4], r[4] = {0, 0, 0, 0};
        readPremultiplied(l, p, d);
        const float* s = source + size_t(i) * 4;
        // Colour and alpha are premultiplied, so one factor scales both. sa is the opacity that
        // the source really has at this pixel.
        float sk = k * alpha, sa = s[3] * sk;
        switch (mode) {
        case BlendMode::normal:
            // Opaque white at half coverage over opaque black gives 0.5 + 0 * 0.5 = 0.5 in colour
            // and 0.5 + 1 * 0.5 = 1 in alpha.
            for (int c = 0; c < 4; ++c)
                r[c] = s[c] * sk + d[c] * (1 - sa);
            break;
        case BlendMode::multiply:
            // The product applies where both are present, and each shows by itself where the other
            // is transparent. Two opaque values of 0.5 give 0.25.
            for (int c = 0; c < 3; ++c)
                r[c] = s[c] * sk * d[c] + s[c] * sk * (1 - d[3]) + d[c] * (1 - sa);
            r[3] = sa + d[3] - sa * d[3];
            break;
        case BlendMode::copy:
            // Weighted by coverage k and not by the source's alpha, so a covered pixel takes on
            // the source's transparency too.
            for (int c = 0; c < 4; ++c)
                r[c] = s[c] * sk + d[c] * (1 - k);
            break;
        case BlendMode::clear:
            // Fades colour and alpha by coverage; the source and the state's alpha play no part.
            for (int c = 0; c < 4; ++c)
                r[c] = d[c] * (1 - k);
            break;
        }
        writePremultiplied(l, p, r);
    }
}

// Multiplies the new coverage into the current clip, so a clip can shrink but not grow. The
// coverage must hold width_ * height_ bytes in packed rows.
void BitmapContext::intersectClip(const std::vector<uint8_t>& coverage) {
    // A new vector is built because saved states may still share the old one, which restoreGState
    // must bring back unchanged.
    auto merged = std::make_shared<std::vector<uint8_t>>(coverage);
    if (state_.clip)
        for (size_t i = 0; i < merged->size(); ++i)
            (*merged)[i] = uint8_t((unsigned((*merged)[i]) * (*state_.clip)[i] + 127) / 255);
    state_.clip = std::move(merged);
}

// Fills the rectangle in white on a zeroed gray context, whose bytes then serve directly as
// coverage. An empty rectangle leaves zeros, and nothing is drawn until the clip is restored.
void BitmapContext::clipToRect(const Rect& rect) {
    auto mask = make(nullptr, width_, height_, 8, 0, ColorSpace::deviceGray, AlphaInfo::none);
    if (!mask)
        return;
    // The mask has the same size and matrix as this context, so its pixels line up with those they
    // will clip.
    mask->state_.ctm = state_.ctm;
    mask->fillCoverage(mask->userToMemory(), rect, BlendMode::normal, Color::white());
    intersectClip(mask->storage_);
}

// Draws the mask's coverage into a gray context of this size, scaled into the rectangle. Pixels
// outside the rectangle stay 0 and are clipped away.
void BitmapContext::clipToMask(const Rect& rect, const Bitmap& mask) {
    auto coverage = coverageOf(mask);
    auto target = make(nullptr, width_, height_, 8, 0, ColorSpace::deviceGray, AlphaInfo::none);
    if (!coverage || !target)
        return;
    target->state_.ctm = state_.ctm;
    target->drawImage(*coverage, rect);
    intersectClip(target->storage_);
}

std::shared_ptr<const Bitmap> BitmapContext::makeImage() const {
    // Copies the pixels, so later drawing does not change the returned image. Padding at the row
    // ends is dropped.
    return Bitmap::copy(width_, height_, layout_, data_, bytesPerRow_);
}

} // namespace gfx
