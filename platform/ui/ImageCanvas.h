#pragma once
// Image canvases: off-screen drawing contexts that give an image (the platform's
// UIGraphicsBeginImageContextWithOptions ... UIGraphicsEndImageContext, and UIGraphicsImageRenderer).
//
// The current canvas is per thread, on a stack: begin() pushes a new canvas and makes it current,
// end() pops it. A canvas's user space is in points with the origin at the top left and y down;
// its pixels are width x scale by height x scale (rounded up). push()/pop() make any context the
// current one for Image::draw() (UIGraphicsPushContext).
#include <functional>
#include <memory>

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Image.h"

namespace ui {

class ImageCanvas {
public:
    // A scale of 0 means the main screen's. A size without area (or too large) makes no canvas:
    // nothing becomes current, the result is false, and the matching end() does nothing.
    static bool begin(gfx::Size size, bool opaque, double scale);
    // begin() with scale 1 and not opaque (UIGraphicsBeginImageContext).
    static bool begin(gfx::Size size) { return begin(size, false, 1); }
    // The image of the current canvas so far (orientation up, the canvas's scale); nothing when
    // the current context is not a canvas.
    static std::shared_ptr<Image> imageFromCurrent();
    // Closes the current canvas.
    static void end();

    // The current context: the top canvas or pushed context; nothing when there is none.
    static gfx::BitmapContext* current();
    static void push(std::shared_ptr<gfx::BitmapContext> context);
    static void pop();

    // The renderer: a canvas of `size`, `actions` drawing into it, the image as result. Nothing
    // when no canvas can be made. A scale of 0 means the main screen's.
    static std::shared_ptr<Image> render(gfx::Size size, bool opaque, double scale,
                                         const std::function<void(gfx::BitmapContext&)>& actions);
};

} // namespace ui
