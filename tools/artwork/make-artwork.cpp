// Makes the application's artwork from freely licensed photographs that Debian packages ship
// (see resources/images/SOURCES.md) and from shapes drawn here: the three tool tiles of the home
// menu, the eight example images of the tip screens, the launch mark and the small icons.
// Every effect is computed here, pixel by pixel, with fixed seeds, so a run gives the same files.
//
//   build/release/tools/artwork/make-artwork [OUTPUT_FOLDER]   (default resources/images)
#include "platform/graphics/BezierPath.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/Resampler.h"
#include "platform/graphics/VectorCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An RGB picture in floats 0..1, row by row.
struct Picture {
    int width = 0, height = 0;
    // Three floats a pixel in the order R, G, B, black at the start. The index is worked out in
    // size_t so that a large picture cannot overflow an int, and at() checks no bounds: in a
    // picture 640 wide, at(2, 1) points to element (640 + 2) * 3 = 1926.
    std::vector<float> rgb;

    Picture(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3, 0.f) {}
    float* at(int x, int y) { return &rgb[(size_t(y) * width + x) * 3]; }
    const float* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// Reads a photo and cuts the largest part of the given aspect around a focus (fractions of the
// photo), scaled to width x height.
Picture load(const fs::path& file, int width, int height, double focusX = 0.5, double focusY = 0.5) {
    auto decoded = gfx::ImageCodec::decodeFile(file);
    // A reference into `decoded`, which therefore has to live until the resampling is done.
    const gfx::Bitmap& source = *decoded.bitmap; // B, G, R, unused
    double aspect = double(width) / height;
    // The full width is tried first; if the height it asks for is more than the photo has, the
    // full height is taken and the width follows. For 640 x 480 from a 2560 x 1600 photo, 1920
    // rows are too many, so the cut becomes 2133 x 1600.
    int cutWidth = source.width(), cutHeight = int(std::lround(cutWidth / aspect));
    if (cutHeight > source.height()) {
        cutHeight = source.height();
        cutWidth = int(std::lround(cutHeight * aspect));
    }
    // The focus is the centre of the cut, pushed back where the cut would leave the photo. With
    // 2133 of 2560 columns and focus 0.5, left is 214. In a direction that is used whole the range
    // is 0 to 0, so the focus has no effect there.
    int left = std::clamp(int(std::lround(focusX * source.width() - cutWidth / 2.0)), 0, source.width() - cutWidth);
    int top = std::clamp(int(std::lround(focusY * source.height() - cutHeight / 2.0)), 0, source.height() - cutHeight);
    std::vector<uint8_t> scaled(size_t(width) * height * 4);
    // The cut is not copied out first: the pointer starts at its top left pixel, and the photo's
    // own row length steps over the pixels outside it.
    gfx::resample({source.row(top) + size_t(left) * 4, cutWidth, cutHeight, source.bytesPerRow()},
                  {scaled.data(), width, height, size_t(width) * 4}, 4);
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &scaled[(size_t(y) * width + x) * 4];
            float* q = picture.at(x, y);
            q[0] = p[2] / 255.f, q[1] = p[1] / 255.f, q[2] = p[0] / 255.f;
        }
    return picture;
}

// Shrinks by `factor` and enlarges back with the given smoothness: blocky (0) or soft (1).
Picture lowResolution(const Picture& in, int factor, double soft) {
    // The division drops a remainder: 640 / 3 gives 213 cells, and column 639 is in none of them.
    // When enlarging, the clamp gives that column the last cell's colour. At least one cell is
    // kept when the factor exceeds a side.
    int w = std::max(1, in.width / factor), h = std::max(1, in.height / factor);
    Picture small(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each cell is the plain mean of its block. The std::min limits matter when the factor
            // is larger than the picture, where the single cell would reach past the edge.
            float sum[3] = {0, 0, 0};
            int n = 0;
            for (int yy = y * factor; yy < std::min(in.height, (y + 1) * factor); ++yy)
                for (int xx = x * factor; xx < std::min(in.width, (x + 1) * factor); ++xx, ++n)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += in.at(xx, yy)[c];
            for (int c = 0; c < 3; ++c)
                small.at(x, y)[c] = sum[c] / std::max(1, n);
        }
    Picture out(in.width, in.height);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            // Pixel centres are mapped to cell centres, hence the two halves; without them the
            // picture would shift. With factor 10, x = 12 gives 12.5 / 10 - 0.5 = 0.75, three
            // quarters of the way from cell 0 to cell 1.
            double fx = std::clamp((x + 0.5) / factor - 0.5, 0.0, w - 1.0),
                   fy = std::clamp((y + 0.5) / factor - 0.5, 0.0, h - 1.0);
            int x0 = int(fx), y0 = int(fy), x1 = std::min(w - 1, x0 + 1), y1 = std::min(h - 1, y0 + 1);
            // Soft 1 keeps the fraction and so blends linearly; soft 0 rounds it to 0 or 1, which
            // picks the nearest cell and shows blocks. For a fraction of 0.75 the weight of the
            // next cell is 0.75 or 1; values between mix the two.
            double ax = (fx - x0) * soft + (fx - x0 > 0.5 ? 1 - soft : 0),
                   ay = (fy - y0) * soft + (fy - y0 > 0.5 ? 1 - soft : 0);
            for (int c = 0; c < 3; ++c) {
                double top = small.at(x0, y0)[c] * (1 - ax) + small.at(x1, y0)[c] * ax;
                double bottom = small.at(x0, y1)[c] * (1 - ax) + small.at(x1, y1)[c] * ax;
                out.at(x, y)[c] = float(top * (1 - ay) + bottom * ay);
            }
        }
    return out;
}

// The weights add up to 1, so a pixel that is already grey keeps its value.
float luminance(const float* p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }

void grey(Picture& p, double contrast = 1.0) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            float* q = p.at(x, y);
            // Contrast turns about mid grey: at 1.15 a luminance of 0.8 becomes 0.845, at 0.8 it
            // becomes 0.74. Above 1 the ends can leave 0..1, so the result is clamped.
            float l = std::clamp(float((luminance(q) - 0.5) * contrast + 0.5), 0.f, 1.f);
            q[0] = q[1] = q[2] = l;
        }
}

// An aged print: brown tones, lifted blacks, faded edges.
void sepia(Picture& p, double fade) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            float* q = p.at(x, y);
            // Luminance 0..1 is squeezed into 0.1..0.92, so neither pure black nor pure white is
            // left before toning.
            float l = luminance(q) * 0.82f + 0.1f;
            // Offsets are fractions of each side, so the fade follows the picture's shape. In a
            // corner the squares add up to 0.5, and fade 0.9 leaves v = 1 - 0.9 * 0.5 * 2.2 =
            // 0.01. A fade of 1.2 makes v negative there, which the clamps below catch.
            double dx = (x - p.width / 2.0) / p.width, dy = (y - p.height / 2.0) / p.height;
            float v = float(1 - fade * (dx * dx + dy * dy) * 2.2);
            // Red gets most and blue least, which makes the brown. Black at the centre, with l =
            // 0.1, comes out as about 0.147, 0.115 and 0.074.
            q[0] = std::clamp(l * 1.07f * v + 0.04f, 0.f, 1.f);
            q[1] = std::clamp(l * 0.95f * v + 0.02f, 0.f, 1.f);
            q[2] = std::clamp(l * 0.74f * v, 0.f, 1.f);
        }
}

void grain(Picture& p, double amount, bool coloured, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.f, float(amount));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            float* q = p.at(x, y);
            // One value for all three channels changes brightness alone; coloured grain draws
            // three more, one a channel. This one is drawn in both cases, and moving or skipping a
            // draw changes the noise of every later pixel for the same seed.
            float n = noise(random);
            for (int c = 0; c < 3; ++c)
                q[c] = std::clamp(q[c] + (coloured ? noise(random) : n), 0.f, 1.f);
        }
}

// Scratches, creases and stains of a badly kept print.
void damage(Picture& p, unsigned seed) {
    // Scratches, stains and the fold draw from this one sequence in turn, so changing the number
    // of scratches also moves everything drawn after them.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    // Points outside the picture are skipped, so the marks may run over the edge. The result is a
    // weighted mean of two values in 0..1 and needs no clamp.
    auto blend = [&](int x, int y, float value, float alpha) {
        if (x < 0 || y < 0 || x >= p.width || y >= p.height)
            return;
        float* q = p.at(x, y);
        for (int c = 0; c < 3; ++c)
            q[c] = q[c] * (1 - alpha) + value * alpha;
    };
    for (int s = 0; s < 26; ++s) { // thin light scratches, mostly vertical
        double x = unit(random) * p.width, y = unit(random) * p.height,
               angle = (unit(random) - 0.5) * 0.6 + std::numbers::pi / 2;
        // From 20 to 90 % of the height, at most 0.3 radians off the vertical. Half-pixel steps
        // leave no row out and usually hit a pixel more than once, so it ends up lighter than one
        // blend would make it.
        double length = (0.2 + unit(random) * 0.7) * p.height;
        for (double t = 0; t < length; t += 0.5)
            blend(int(x + std::cos(angle) * t + std::sin(t / 37) * 3), int(y + std::sin(angle) * t), 0.93f, 0.75f);
    }
    for (int s = 0; s < 7; ++s) { // round stains with a darker rim
        double cx = unit(random) * p.width, cy = unit(random) * p.height, r = (0.04 + unit(random) * 0.1) * p.width;
        for (int y = int(cy - r); y <= int(cy + r); ++y)
            for (int x = int(cx - r); x <= int(cx + r); ++x) {
                // Distance from the centre as a share of the radius; the test for d < 1 cuts the
                // circle out of its square. The sixth power keeps the stain even until close to
                // the rim: alpha is 0.22 at the centre, about 0.225 halfway and nearly 0.57 at the
                // edge.
                double d = std::hypot(x - cx, y - cy) / r;
                if (d < 1)
                    blend(x, y, 0.55f, float(0.22 + 0.35 * std::pow(d, 6)));
            }
    }
    // The fold starts at 30 to 70 % of the height on the left and drops 0.18 pixels a column,
    // about 115 over a width of 640. The middle row is bright, with two fainter rows on either
    // side.
    double crease = p.height * (0.3 + unit(random) * 0.4); // a fold across the print
    for (int x = 0; x < p.width; ++x)
        for (int w = -2; w <= 2; ++w)
            blend(x, int(crease + x * 0.18 + w), w == 0 ? 0.97f : 0.8f, w == 0 ? 0.8f : 0.35f);
    // The top left triangle, about 102 pixels along each side at width 640, with a sine wave of 4
    // pixels for a ragged edge. Alpha 1 replaces what is there, so it comes last and no scratch or
    // stain shows on the missing paper.
    for (int y = 0; y < p.height; ++y) // a torn corner
        for (int x = 0; x < p.width; ++x)
            if (x + y < p.width * 0.16 + std::sin(y * 0.35) * 4)
                blend(x, y, 0.96f, 1.f);
}

void boxBlur(Picture& p, int radius) {
    // Reads come from the copy; otherwise pixels already blurred would feed into their neighbours.
    // Near the border the window shrinks and n with it: radius 1 averages nine pixels inside and
    // four in a corner, so edges do not darken.
    Picture copy = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            float sum[3] = {0, 0, 0};
            int n = 0;
            for (int yy = std::max(0, y - radius); yy <= std::min(p.height - 1, y + radius); ++yy)
                for (int xx = std::max(0, x - radius); xx <= std::min(p.width - 1, x + radius); ++xx, ++n)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += copy.at(xx, yy)[c];
            for (int c = 0; c < 3; ++c)
                p.at(x, y)[c] = sum[c] / n;
        }
}

// The right part from `after`, left of the divider from `before`, with a white divider line.
Picture split(const Picture& before, const Picture& after, double at) {
    // Both pictures must have the same size, as `before` is read at the coordinates of `after`. At
    // 0.5 of 1600 the divider is column 800: `before` shows up to 798, 799 to 801 are white, and
    // `after` follows from 802.
    Picture out = after;
    int divider = int(at * out.width);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            float* q = out.at(x, y);
            if (x < divider)
                std::copy_n(before.at(x, y), 3, q);
            if (std::abs(x - divider) <= 1)
                q[0] = q[1] = q[2] = 1.f;
        }
    return out;
}

void writeJPEG(const Picture& p, const fs::path& file) {
    // The fourth byte of each pixel keeps this 255. Colours go back to B, G, R order, and the
    // clamp comes before the cast because a value over 255 would wrap round to a dark one.
    std::vector<uint8_t> pixels(size_t(p.width) * p.height * 4, 255);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const float* q = p.at(x, y);
            uint8_t* o = &pixels[(size_t(y) * p.width + x) * 4];
            o[0] = uint8_t(std::lround(std::clamp(q[2], 0.f, 1.f) * 255));
            o[1] = uint8_t(std::lround(std::clamp(q[1], 0.f, 1.f) * 255));
            o[2] = uint8_t(std::lround(std::clamp(q[0], 0.f, 1.f) * 255));
        }
    auto bitmap = gfx::Bitmap::copy(p.width, p.height, gfx::PixelLayout::bgrx(), pixels.data(), size_t(p.width) * 4);
    auto bytes = gfx::ImageCodec::encodeJPEG(*bitmap, 0.86);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::cout << file.string() << "\n";
}

void writePNG(const gfx::Bitmap& bitmap, const fs::path& file) {
    auto bytes = gfx::ImageCodec::encodePNG(bitmap);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::cout << file.string() << "\n";
}

// Icons are drawn on a 24-point grid in white; the renderer tints nothing.
void icon(const fs::path& folder, const std::string& name, const std::function<void(gfx::VectorCanvas&)>& draw) {
    // The scale and the @3x in the file name belong together and have to change together.
    auto canvas = gfx::VectorCanvas::make({24, 24}, 3);
    draw(*canvas);
    writePNG(*canvas->bitmap(), folder / (name + "@3x.png"));
}

gfx::BezierPath polyline(std::initializer_list<gfx::Point> points) {
    gfx::BezierPath path;
    bool first = true;
    for (auto p : points) {
        first ? path.moveTo(p) : path.lineTo(p);
        first = false;
    }
    return path;
}

// Menu tiles, 1600 x 800: before on the left, after on the right, split like the comparison.
void makeMenuTiles(const fs::path& out, const fs::path& mate) {
    {
        Picture sharp = load(mate / "LadyBird.jpg", 1600, 800, 0.5, 0.5);
        writeJPEG(split(lowResolution(sharp, 10, 1), sharp, 0.5), out / "menu_super_resolution.jpg");
    }
    {
        Picture colour = load(mate / "FreshFlower.jpg", 1600, 800, 0.5, 0.5);
        Picture mono = colour;
        grey(mono, 1.1);
        writeJPEG(split(mono, colour, 0.5), out / "menu_colorize.jpg");
    }
    {
        Picture sharp = load(mate / "Garden.jpg", 1600, 800, 0.5, 0.5);
        // The grain goes on after the shrinking, which would average it away, and before the blur,
        // which softens it into blotches. The mean of nine independent values cuts its spread to a
        // third, from 0.06 to about 0.02.
        Picture degraded = lowResolution(sharp, 5, 1);
        grain(degraded, 0.06, true, 7);
        boxBlur(degraded, 1);
        // The degraded picture is on the right here, the reverse of the first tile, because it is
        // this tool's result.
        writeJPEG(split(sharp, degraded, 0.5), out / "menu_lower_resolution.jpg");
    }
}

// Tip examples, 640 x 480.
void makeTipExamples(const fs::path& out, const fs::path& mate, const fs::path& plasma) {
    auto kde = [&](const std::string& name) { return plasma / name / "contents/images/2560x1600.jpg"; };
    {
        Picture old = load(mate / "YellowFlower.jpg", 640, 480);
        old = lowResolution(old, 3, 1);
        sepia(old, 0.9);
        grain(old, 0.035, false, 11);
        writeJPEG(old, out / "sr_suitable_1.jpg");
        Picture small = lowResolution(load(mate / "TwoWings.jpg", 640, 480), 8, 1);
        writeJPEG(small, out / "sr_suitable_2.jpg");
        writeJPEG(load(mate / "Dune.jpg", 640, 480), out / "sr_unsuitable_1.jpg");
        Picture damaged = load(mate / "Storm.jpg", 640, 480);
        // Toning comes before the damage, since it would turn the neutral scratches and stains
        // brown too; the grain comes last and lies over them.
        sepia(damaged, 1.2);
        damage(damaged, 5);
        grain(damaged, 0.03, false, 13);
        writeJPEG(damaged, out / "sr_unsuitable_2.jpg");
    }
    {
        Picture flower = load(mate / "FreshFlower.jpg", 640, 480, 0.5, 0.45);
        grey(flower, 1.15);
        writeJPEG(flower, out / "colorize_suitable_1.jpg");
        Picture water = load(kde("BytheWater"), 640, 480);
        grey(water, 1.1);
        writeJPEG(water, out / "colorize_suitable_2.jpg");
        writeJPEG(load(kde("ColorfulCups"), 640, 480), out / "colorize_unsuitable_1.jpg");
        Picture worn = load(mate / "Wood.jpg", 640, 480);
        // Contrast below 1 gives a flat, washed-out print. The marks and the uncoloured grain use
        // one value for all channels, so the picture stays grey.
        grey(worn, 0.8);
        damage(worn, 9);
        grain(worn, 0.05, false, 17);
        writeJPEG(worn, out / "colorize_unsuitable_2.jpg");
    }
}

// The launch mark: a rounded square split into a grey and a coloured half by the divider.
void makeLaunchMark(const fs::path& out) {
    auto canvas = gfx::VectorCanvas::make({200, 200}, 3);
    auto frame = gfx::BezierPath::roundedRect({20, 20, 160, 160}, 40);
    canvas->fill(frame, *gfx::Color::fromHex("2a2c33"));
    // Covers the frame from its middle, x = 100, to its right edge, with the same radius on the
    // outer corners alone, so the outlines coincide.
    auto right = gfx::BezierPath::roundedRect({100, 20, 80, 160}, 40, gfx::topRight | gfx::bottomRight);
    canvas->fill(right, *gfx::Color::fromHex("3aabd2"));
    canvas->fill(gfx::BezierPath::oval({58, 62, 84, 84}), gfx::Color::white().withAlpha(0.92));
    // Shares its centre (100, 104) with the disc above and leaves a ring 16 wide. It has to come
    // before the divider, which crosses the hole and would be cut by it.
    canvas->eraseFill(gfx::BezierPath::oval({74, 78, 52, 52}));
    canvas->fill(gfx::BezierPath::rect({98, 36, 4, 128}), gfx::Color::white());
    canvas->fill(gfx::BezierPath::oval({86, 138, 28, 28}), gfx::Color::white());
    writePNG(*canvas->bitmap(), out / "launch_artwork@3x.png");
}

// The icons.
void makeIcons(const fs::path& out) {
    const gfx::Color white = gfx::Color::white();
    icon(out, "icon_close", [&](gfx::VectorCanvas& c) {
        c.stroke(polyline({{6, 6}, {18, 18}}), white, 2.2);
        c.stroke(polyline({{18, 6}, {6, 18}}), white, 2.2);
    });
    icon(out, "icon_back", [&](gfx::VectorCanvas& c) { c.stroke(polyline({{15, 4}, {7, 12}, {15, 20}}), white, 2.4); });
    icon(out, "icon_crop", [&](gfx::VectorCanvas& c) {
        c.stroke(polyline({{6, 2}, {6, 18}, {22, 18}}), white, 2.0);
        c.stroke(polyline({{2, 6}, {18, 6}, {18, 22}}), white, 2.0);
    });
    icon(out, "icon_adjust", [&](gfx::VectorCanvas& c) {
        // Each pair is the height of a slider line and the x of its knob's centre.
        for (auto [y, knob] : {std::pair{6.0, 15.0}, std::pair{12.0, 8.0}, std::pair{18.0, 13.0}}) {
            c.stroke(polyline({{3, y}, {21, y}}), white, 1.8);
            c.fill(gfx::BezierPath::oval({knob - 2.6, y - 2.6, 5.2, 5.2}), white);
        }
    });
    icon(out, "icon_reset", [&](gfx::VectorCanvas& c) {
        gfx::BezierPath arc;
        arc.addArc({12, 12}, 7.5, -std::numbers::pi * 0.85, std::numbers::pi * 0.75, true);
        c.stroke(arc, white, 2.0);
        // The arrowhead covers the arc's starting end, which lies at about (5.3, 8.6).
        c.fill(polyline({{1.5, 4.5}, {9.5, 5.0}, {4.0, 11.0}}), white);
    });
    icon(out, "icon_settings", [&](gfx::VectorCanvas& c) {
        gfx::BezierPath gear;
        const int teeth = 8;
        for (int i = 0; i < teeth * 2; ++i) {
            double a0 = i * std::numbers::pi / teeth, a1 = (i + 1) * std::numbers::pi / teeth;
            // Sixteen steps of 22.5 degrees alternate between tooth tips at radius 10.5 and gaps
            // at 8.2. Each is shortened by 0.06 radians at both ends, which slants the sides of
            // the teeth; close() draws the last side, from the final gap back to the first tooth.
            double r = i % 2 == 0 ? 10.5 : 8.2;
            gfx::Point p0{12 + r * std::cos(a0 + 0.06), 12 + r * std::sin(a0 + 0.06)};
            gfx::Point p1{12 + r * std::cos(a1 - 0.06), 12 + r * std::sin(a1 - 0.06)};
            i == 0 ? gear.moveTo(p0) : gear.lineTo(p0);
            gear.lineTo(p1);
        }
        gear.close();
        c.fill(gear, white);
        c.eraseFill(gfx::BezierPath::oval({8.2, 8.2, 7.6, 7.6}));
    });
}

} // namespace

int main(int argc, char** argv) {
    // The default is relative, so without an argument the tool has to be started in the project's
    // top folder. The folder is made first because opening a file for writing does not create it;
    // files of the same name are replaced.
    fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path("resources/images");
    fs::create_directories(out);
    const fs::path mate = "/usr/share/backgrounds/mate/nature";
    const fs::path plasma = "/usr/share/wallpapers";
    makeMenuTiles(out, mate);
    makeTipExamples(out, mate, plasma);
    makeLaunchMark(out);
    makeIcons(out);
    return 0;
}
