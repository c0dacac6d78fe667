/*
 * Keeps a stack of drawing contexts whose top is the current one, which Image's draw methods use
 * when given no context. Canvases are opened by begin and closed by end, other contexts by push
 * and pop, and each closing call removes only an entry of its own kind, so nested pairs must close
 * in reverse order. The render method does a whole canvas round in one call.
 */
#include "platform/ui/views/ImageCanvas.h"

#include <cmath>
#include <vector>

#include "platform/ui/views/Screen.h"

namespace ui {

namespace {

// A canvas (isCanvas), a pushed context, or a failed begin(): a canvas without a context, kept
// so that its end() has something of its own to close.
struct Entry {
    std::shared_ptr<gfx::BitmapContext> context;
    double scale = 1;
    bool opaque = false;
    bool isCanvas = false;
};

std::vector<Entry>& stack() {
    // Each thread has its own stack, so a canvas begun on one thread is not current on another.
    thread_local std::vector<Entry> entries;
    return entries;
}

std::shared_ptr<gfx::BitmapContext> makeCanvasContext(gfx::Size size, double scale) {
    // The small subtraction absorbs rounding noise: 100 points at scale 1.1 come to just over 110
    // and would otherwise round up to 111. A true fraction still rounds up, 20.4 to 21.
    double width = std::ceil(size.width * scale - 1e-9), height = std::ceil(size.height * scale - 1e-9);
    if (!(width >= 1 && height >= 1 && width <= gfx::Bitmap::maxDimension && height <= gfx::Bitmap::maxDimension))
        return nullptr;
    gfx::PixelLayout layout = gfx::PixelLayout::bgra();
    auto context = gfx::BitmapContext::make(nullptr, int(width), int(height), 8, 0, layout.colorSpace, layout.alphaInfo,
                                            layout.byteOrder);
    if (!context)
        return nullptr;
    // Top-down points: flip the y axis, then scale points to pixels.
    context->translateBy(0, height);
    context->scaleBy(1, -1);
    // Comes after the flip, whose offset is in pixels: at scale 2, a canvas 50 points high has
    // height 100, and y = 50 lands on pixel row 0.
    context->scaleBy(scale, scale);
    return context;
}

std::shared_ptr<Image> imageOf(const Entry& entry) {
    auto bitmap = entry.context->makeImage();
    // Relabels the pixels with a layout that has no alpha, so the image counts as opaque.
    if (bitmap && entry.opaque)
        bitmap = gfx::Bitmap::wrap(bitmap->width(), bitmap->height(), gfx::PixelLayout::bgrx(), bitmap->sharedData(),
                                   bitmap->bytesPerRow());
    return Image::make(bitmap, entry.scale);
}

double resolvedScale(double scale) { return scale > 0 ? scale : Screen::main().scale(); }

} // namespace

bool ImageCanvas::begin(gfx::Size size, bool opaque, double scale) {
    scale = resolvedScale(scale);
    auto context = makeCanvasContext(size, scale);
    const bool made = context != nullptr;
    // Pushed even when the context is null, so the caller owes an end() after a failed begin()
    // too.
    stack().push_back({std::move(context), scale, opaque, true});
    return made;
}

std::shared_ptr<Image> ImageCanvas::imageFromCurrent() {
    if (stack().empty() || !stack().back().isCanvas || !stack().back().context)
        return nullptr;
    return imageOf(stack().back());
}

void ImageCanvas::end() {
    if (!stack().empty() && stack().back().isCanvas)
        stack().pop_back();
}

gfx::BitmapContext* ImageCanvas::current() { return stack().empty() ? nullptr : stack().back().context.get(); }

void ImageCanvas::push(std::shared_ptr<gfx::BitmapContext> context) {
    if (context)
        stack().push_back({std::move(context), 1, false, false});
}

void ImageCanvas::pop() {
    if (!stack().empty() && !stack().back().isCanvas)
        stack().pop_back();
}

std::shared_ptr<Image> ImageCanvas::render(gfx::Size size, bool opaque, double scale,
                                           const std::function<void(gfx::BitmapContext&)>& actions) {
    scale = resolvedScale(scale);
    auto context = makeCanvasContext(size, scale);
    if (!context)
        return nullptr;
    Entry entry{context, scale, opaque, true};
    stack().push_back(entry);
    // The destructor pops even if an action throws, and it runs after the image is made. Actions
    // must leave the stack balanced, because it removes whatever is on top.
    struct Pop {
        ~Pop() { stack().pop_back(); }
    } pop;
    if (actions)
        actions(*context);
    return imageOf(entry);
}

} // namespace ui
