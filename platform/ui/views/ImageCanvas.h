#pragma once
// Image canvases: off-screen drawing contexts that give an image (the platform's
// UIGraphicsBeginImageContextWithOptions ... UIGraphicsEndImageContext, and UIGraphicsImageRenderer).
//
// The current canvas is per thread, on a stack: begin() pushes a new canvas and makes it current,
// end() pops it. A canvas's user space is in points with the origin at the top left and y down;
// its pixels are width x scale by height x scale (rounded up). push()/pop() make any context the
// current one for Image::draw() (UIGraphicsPushContext).
//
// Every begin() is matched by one end(), also a begin() that failed, and every push() by one
// pop(); the scopes below do the pairing on every way out of a block, exceptions included:
//
//   ui::ImageCanvas::Scope canvas(size, false, 1);
//   if (!canvas)
//       return nullptr;
//   image.draw(rect);
//   return canvas.image();
#include <functional>
#include <memory>

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/views/Image.h"

namespace ui {

class ImageCanvas {
public:
    class Scope;
    class ContextScope;

    // A scale of 0 means the main screen's. A size without area (or too large) makes no canvas:
    // the result is false and until the matching end() there is no current context (nothing is
    // drawn into an outer canvas by mistake); that end() makes the outer canvas current again.
    [[nodiscard]] static bool begin(gfx::Size size, bool opaque, double scale);
    // begin() with scale 1 and not opaque (UIGraphicsBeginImageContext).
    [[nodiscard]] static bool begin(gfx::Size size) { return begin(size, false, 1); }
    // The image of the current canvas so far (orientation up, the canvas's scale); nothing when
    // the current context is not a canvas.
    [[nodiscard]] static std::shared_ptr<Image> imageFromCurrent();
    // Closes the current canvas, or the failed begin() it matches.
    static void end();

    // The current context: the top canvas or pushed context; nothing when there is none.
    static gfx::BitmapContext* current();
    static void push(std::shared_ptr<gfx::BitmapContext> context);
    static void pop();

    // The renderer: a canvas of `size`, `actions` drawing into it, the image as result. Nothing
    // when no canvas can be made. A scale of 0 means the main screen's.
    [[nodiscard]] static std::shared_ptr<Image> render(gfx::Size size, bool opaque, double scale,
                                                       const std::function<void(gfx::BitmapContext&)>& actions);
};

// A canvas from begin() to end(): false when no canvas could be made.
class ImageCanvas::Scope {
public:
    [[nodiscard]] Scope(gfx::Size size, bool opaque, double scale) : began_(begin(size, opaque, scale)) {}
    [[nodiscard]] explicit Scope(gfx::Size size) : began_(begin(size)) {}
    ~Scope() { end(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    explicit operator bool() const { return began_; }
    // The canvas's context; only when it was made.
    gfx::BitmapContext& context() const { return *current(); }
    // imageFromCurrent().
    std::shared_ptr<Image> image() const { return imageFromCurrent(); }

private:
    bool began_;
};

// CONTEXT current from push() to pop().
class ImageCanvas::ContextScope {
public:
    [[nodiscard]] explicit ContextScope(std::shared_ptr<gfx::BitmapContext> context) : pushed_(context != nullptr) {
        push(std::move(context));
    }
    ~ContextScope() {
        if (pushed_)
            pop();
    }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    bool pushed_;
};

} // namespace ui
