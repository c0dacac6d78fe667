/*
 * Shows an image under a crop rectangle that the user drags and pinches, and cuts the chosen part
 * out. The rectangle and the focus point are held in upright image pixels and turned into screen
 * positions only when needed, so a new layout leaves the choice alone. Gestures change these
 * values and then call update(), which redraws everything from them. Layout has to set the area
 * first, since the display scale depends on it. state() hands the result out in whole pixels, and
 * crop() applies such a state to an image without needing a controller.
 */
#include "platform/components/CropViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/BezierPath.h"
#include "platform/ui/views/ImageCanvas.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/PinchGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace components {

namespace {

// Size times scale can miss a whole number slightly: 33.3333 at scale 3 is 99.9999 and is rounded
// to 100.
gfx::Size uprightPixels(const ui::Image& image) {
    return {std::round(image.size().width * image.scale()), std::round(image.size().height * image.scale())};
}

// Rectangles that do not overlap give a width or height of 0, never a negative one.
gfx::Rect intersection(const gfx::Rect& a, const gfx::Rect& b) {
    double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

// The largest square inside RECT, centred in it.
gfx::Rect centredSquare(const gfx::Rect& rect) {
    double side = std::min(rect.width(), rect.height());
    return {rect.midX() - side / 2, rect.midY() - side / 2, side, side};
}

} // namespace

CropViewController::CropViewController(std::shared_ptr<ui::Image> image, std::optional<CropState> initialState,
                                       bool circular)
    : image_(std::move(image)), circular_(circular) {
    setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    gfx::Size pixels = pixelSize();
    gfx::Rect whole = {0, 0, pixels.width, pixels.height};
    if (initialState && initialState->fits(pixels)) {
        // fits() allows half a pixel of overhang, which is trimmed here. It sets no upper limit
        // for the zoom either, hence the cap on the next line.
        crop_ = intersection(initialState->cropRect, whole);
        zoom_ = std::min(initialState->zoom, maximumZoom);
    } else {
        crop_ = circular_ ? centredSquare(whole) : whole;
    }
    // The focus is the image point shown in the middle of the area. It can only be clamped at the
    // first layout, when the area is known.
    focus_ = crop_.center();
}

// Without an image a size of 1 by 1 stands in, so the scale is never divided by zero.
gfx::Size CropViewController::pixelSize() const { return image_ ? uprightPixels(*image_) : gfx::Size{1, 1}; }

CropState CropViewController::state() const {
    // Whole pixels, so the crop is exact and the same on every image of this size.
    gfx::Size pixels = pixelSize();
    // Stopping one pixel short of the far edge leaves room for a crop of at least one pixel. On an
    // image 100 wide, a crop from 99.6 to 100 becomes 99 to 100.
    double x0 = std::clamp(std::round(crop_.minX()), 0.0, pixels.width - 1);
    double y0 = std::clamp(std::round(crop_.minY()), 0.0, pixels.height - 1);
    double x1 = std::clamp(std::round(crop_.maxX()), x0 + 1, pixels.width);
    double y1 = std::clamp(std::round(crop_.maxY()), y0 + 1, pixels.height);
    return {pixels, {x0, y0, x1 - x0, y1 - y0}, zoom_, circular_};
}

// Returns null without an image or when the state does not fit it. A circular state still gives
// its full square, as nothing is masked here.
std::shared_ptr<ui::Image> CropViewController::crop(const std::shared_ptr<ui::Image>& image, const CropState& state) {
    if (!image || !state.fits(uprightPixels(*image)))
        return nullptr;
    const double scale = image->scale();
    const gfx::Rect rect = state.cropRect;
    // Counts as opaque only when a bitmap is there to show that it has no alpha; otherwise
    // transparency is kept.
    bool opaque = image->bitmap() && !image->bitmap()->layout().hasAlpha();
    // The canvas is measured in points, the crop in pixels: 300 pixels at scale 3 make a canvas of
    // 100 points, rendered at scale 3 to 300 pixels again.
    return ui::ImageCanvas::render({rect.width() / scale, rect.height() / scale}, opaque, scale,
                                   [&](gfx::BitmapContext&) {
                                       // The whole image is drawn, shifted so that the crop's top
                                       // left corner lands on the canvas origin; the canvas edges
                                       // cut off the rest.
                                       image->draw(gfx::Rect{-rect.minX() / scale, -rect.minY() / scale,
                                                             image->size().width, image->size().height});
                                   });
}

void CropViewController::loadView() {
    using foundation::localized;
    auto root = ui::View::make();
    root->setBackgroundColor(gfx::Color::black());

    stage_ = ui::View::make();
    stage_->setClipsToBounds(true);
    imageView_ = ui::ImageView::make();
    imageView_->setImage(image_);
    // Touches are meant for the stage, which carries both gesture recognizers.
    imageView_->setUserInteractionEnabled(false);
    stage_->addSubview(imageView_);
    dim_ = ui::ShapeLayer::make();
    dim_->setFillColor(gfx::Color::black().withAlpha(0.6));
    // The path holds the whole stage plus the crop outline. With even-odd filling the inside of
    // the outline is covered twice and so stays clear.
    dim_->setUsesEvenOddFill(true);
    grid_ = ui::ShapeLayer::make();
    grid_->setFillColor(std::nullopt);
    grid_->setStrokeColor(gfx::Color::white().withAlpha(0.45));
    grid_->setLineWidth(0.5);
    border_ = ui::ShapeLayer::make();
    border_->setFillColor(std::nullopt);
    border_->setStrokeColor(gfx::Color::white());
    border_->setLineWidth(1);
    handles_ = ui::ShapeLayer::make();
    handles_->setFillColor(std::nullopt);
    handles_->setStrokeColor(gfx::Color::white());
    handles_->setLineWidth(3);
    // The order sets the stacking: the dimming lies lowest and the handles on top.
    for (auto& layer : {dim_, grid_, border_, handles_})
        stage_->layer()->addSublayer(layer);
    root->addSubview(stage_);

    // The views keep these callbacks and the controller keeps the views, so a strong pointer would
    // make a cycle that is never freed. shared_from_this() needs a controller that is already
    // owned by a shared_ptr.
    std::weak_ptr<CropViewController> weak = std::static_pointer_cast<CropViewController>(shared_from_this());
    auto pan = std::make_shared<ui::PanGestureRecognizer>();
    pan->addAction([weak](ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->pan(recognizer);
    });
    stage_->addGestureRecognizer(pan);
    auto pinch = std::make_shared<ui::PinchGestureRecognizer>();
    pinch->addAction([weak](ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->pinch(recognizer);
    });
    stage_->addGestureRecognizer(pinch);

    // Each button calls a member function through the weak pointer, so a tap does nothing once the
    // controller is gone.
    auto button = [&](const std::string& title, bool emphasised, void (CropViewController::*action)()) {
        auto b = ui::Button::make({}, ui::Button::ButtonType::custom);
        b->setTitle(title);
        b->setTitleColor(emphasised ? gfx::Color::rgb(255, 204, 0) : gfx::Color::white());
        b->titleLabel()->setFont(
            gfx::Font::systemFont(17, emphasised ? gfx::FontWeight::semibold : gfx::FontWeight::regular));
        b->addAction(
            [weak, action](ui::Control&) {
                if (auto self = weak.lock())
                    ((*self).*action)();
            },
            ui::touchUpInside);
        root->addSubview(b);
        return b;
    };
    cancelButton_ = button(localized("Cancel"), false, &CropViewController::cancel);
    doneButton_ = button(localized("Done"), true, &CropViewController::done);
    setView(root);
}

void CropViewController::viewWillLayoutSubviews() {
    gfx::Rect bounds = view()->bounds();
    stage_->setFrame({0, 0, bounds.width(), std::max(0.0, bounds.height() - toolbarHeight)});
    // The margin keeps the image and the crop handles away from the stage's edges.
    area_ = stage_->bounds().insetBy(margin, margin);
    double y = bounds.height() - toolbarHeight;
    auto cancelSize = cancelButton_->sizeThatFits({});
    auto doneSize = doneButton_->sizeThatFits({});
    // A title 40 wide would give 56 and is raised to 64; one 60 wide gives 76.
    cancelButton_->setFrame({margin, y, std::max(cancelSize.width + 16, 64.0), toolbarHeight});
    doneButton_->setFrame({bounds.width() - margin - std::max(doneSize.width + 16, 64.0), y,
                           std::max(doneSize.width + 16, 64.0), toolbarHeight});
    // A new area changes the scale and with it the range allowed for the focus, so this comes
    // before the redraw.
    clampFocus();
    update();
}

// Gives the screen points per image pixel; at zoom 1 the whole image just fits the area. A 4000 by
// 3000 image in a 400 by 600 area gets min(0.1, 0.2) = 0.1, and 0.2 at zoom 2. Without a usable
// area it is 1, so callers can divide by it.
double CropViewController::displayScale() const {
    gfx::Size pixels = pixelSize();
    if (area_.width() <= 0 || area_.height() <= 0)
        return 1;
    return std::min(area_.width() / pixels.width, area_.height() / pixels.height) * zoom_;
}

// Places the image so that the focus falls on the middle of the area: with the middle at 200, a
// focus at 2000 and scale 0.1, the image starts at 0.
gfx::Point CropViewController::imageOrigin() const {
    double s = displayScale();
    return {area_.midX() - focus_.x * s, area_.midY() - focus_.y * s};
}

gfx::Rect CropViewController::toScreen(const gfx::Rect& imageRect) const {
    double s = displayScale();
    gfx::Point origin = imageOrigin();
    return {origin.x + imageRect.minX() * s, origin.y + imageRect.minY() * s, imageRect.width() * s,
            imageRect.height() * s};
}

// toScreen() works in the stage's coordinates, so the result is converted to the controller's
// view. Before the view is loaded it is an empty rectangle.
gfx::Rect CropViewController::cropFrame() const {
    return stage_ ? stage_->convert(toScreen(crop_), viewIfLoaded().get()) : gfx::Rect{};
}

// Keeps blank space out of the area where the image is large enough to fill it, and centres the
// image where it is not. An area 400 wide at scale 0.2 shows 2000 pixels, so on a 4000 pixel image
// the focus stays between 1000 and 3000.
void CropViewController::clampFocus() {
    gfx::Size pixels = pixelSize();
    double s = displayScale();
    double halfWidth = area_.width() / (2 * s), halfHeight = area_.height() / (2 * s);
    focus_.x = pixels.width > 2 * halfWidth ? std::clamp(focus_.x, halfWidth, pixels.width - halfWidth)
                                            : pixels.width / 2;
    focus_.y = pixels.height > 2 * halfHeight ? std::clamp(focus_.y, halfHeight, pixels.height - halfHeight)
                                              : pixels.height / 2;
}

// After a zoom the rectangle is kept within what is on screen.
void CropViewController::keepCropVisible() {
    double s = displayScale();
    gfx::Size pixels = pixelSize();
    gfx::Rect visible = intersection({focus_.x - area_.width() / (2 * s), focus_.y - area_.height() / (2 * s),
                                      area_.width() / s, area_.height() / s},
                                     {0, 0, pixels.width, pixels.height});
    // The cut is lasting: zooming out again does not bring back the part that was trimmed.
    crop_ = intersection(crop_, visible);
    // If less than a pixel is left, the crop becomes everything that is visible.
    if (crop_.width() < 1 || crop_.height() < 1)
        crop_ = visible;
    // Trimming may have shortened only one side, so the square is restored.
    if (circular_)
        crop_ = centredSquare(crop_);
}

CropViewController::Grip CropViewController::gripAt(gfx::Point point) const {
    gfx::Rect frame = toScreen(crop_);
    auto near = [](double a, double b) { return std::abs(a - b) <= handleReach; };
    bool left = near(point.x, frame.minX()), right = near(point.x, frame.maxX());
    bool top = near(point.y, frame.minY()), bottom = near(point.y, frame.maxY());
    bool withinX = point.x >= frame.minX() - handleReach && point.x <= frame.maxX() + handleReach;
    bool withinY = point.y >= frame.minY() - handleReach && point.y <= frame.maxY() + handleReach;
    // Without this test a touch level with the top edge but far off to one side would count as
    // gripping it.
    if (!withinX || !withinY)
        return Grip::none;
    // On a small rectangle the nearer side wins.
    if (left && right)
        (std::abs(point.x - frame.minX()) <= std::abs(point.x - frame.maxX()) ? right : left) = false;
    if (top && bottom)
        (std::abs(point.y - frame.minY()) <= std::abs(point.y - frame.maxY()) ? bottom : top) = false;
    // Corners are tested before sides, because a touch at a corner is near two sides at once.
    if (top && left)
        return Grip::topLeft;
    if (top && right)
        return Grip::topRight;
    if (bottom && left)
        return Grip::bottomLeft;
    if (bottom && right)
        return Grip::bottomRight;
    if (left)
        return Grip::left;
    if (right)
        return Grip::right;
    if (top)
        return Grip::top;
    if (bottom)
        return Grip::bottom;
    return frame.contains(point) ? Grip::move : Grip::none;
}

void CropViewController::pan(ui::GestureRecognizer& recognizer) {
    using State = ui::GestureRecognizer::State;
    auto& panRecognizer = static_cast<ui::PanGestureRecognizer&>(recognizer);
    // What is being dragged is decided once, at the start. Later steps apply the whole translation
    // to the rectangle saved here, so being held at a limit adds up no error.
    if (recognizer.state() == State::began) {
        grip_ = gripAt(recognizer.location(stage_.get()));
        cropAtStart_ = crop_;
        return;
    }
    if (recognizer.state() != State::changed || grip_ == Grip::none) {
        if (recognizer.state() != State::changed)
            grip_ = Grip::none;
        return;
    }
    double s = displayScale();
    gfx::Point t = panRecognizer.translation(stage_.get());
    // Screen distance becomes image pixels: 20 points at scale 0.1 move the crop by 200 pixels.
    double dx = t.x / s, dy = t.y / s;
    gfx::Size pixels = pixelSize();
    // The crop may only be dragged within the part of the image that is on screen.
    gfx::Rect limit = intersection({focus_.x - area_.width() / (2 * s), focus_.y - area_.height() / (2 * s),
                                    area_.width() / s, area_.height() / s},
                                   {0, 0, pixels.width, pixels.height});
    // The smallest side is set in screen points, so it means fewer pixels the further the image is
    // zoomed in. It is capped at the visible size.
    double minimum = std::min({minimumSide / s, limit.width(), limit.height()});
    gfx::Rect start = cropAtStart_;

    if (grip_ == Grip::move) {
        // The upper limit leaves room for the full width, so a move stops at the edge without
        // changing the size.
        double x = std::clamp(start.minX() + dx, limit.minX(), limit.maxX() - start.width());
        double y = std::clamp(start.minY() + dy, limit.minY(), limit.maxY() - start.height());
        crop_ = {x, y, start.width(), start.height()};
        update();
        return;
    }
    double x0 = start.minX(), y0 = start.minY(), x1 = start.maxX(), y1 = start.maxY();
    // A corner grip sets one horizontal and one vertical flag, a side grip just one; sides without
    // a flag keep their starting place.
    bool movesLeft = grip_ == Grip::left || grip_ == Grip::topLeft || grip_ == Grip::bottomLeft;
    bool movesRight = grip_ == Grip::right || grip_ == Grip::topRight || grip_ == Grip::bottomRight;
    bool movesTop = grip_ == Grip::top || grip_ == Grip::topLeft || grip_ == Grip::topRight;
    bool movesBottom = grip_ == Grip::bottom || grip_ == Grip::bottomLeft || grip_ == Grip::bottomRight;
    if (movesLeft)
        x0 = std::clamp(x0 + dx, limit.minX(), x1 - minimum);
    if (movesRight)
        x1 = std::clamp(x1 + dx, x0 + minimum, limit.maxX());
    if (movesTop)
        y0 = std::clamp(y0 + dy, limit.minY(), y1 - minimum);
    if (movesBottom)
        y1 = std::clamp(y1 + dy, y0 + minimum, limit.maxY());
    // Pulling only the right side of a 300 square in to 240 makes both sides 240, with 30 taken
    // off at the top and 30 at the bottom. Pulling it outwards changes nothing, as the height is
    // still 300.
    if (circular_) {
        // A circle stays a circle: the shorter side wins, the sides that did not move stay put.
        double side = std::min(x1 - x0, y1 - y0);
        if (movesLeft)
            x0 = x1 - side;
        else if (movesRight)
            x1 = x0 + side;
        else {
            // Only the top or bottom was dragged, so the width shrinks evenly about its middle.
            double middle = (x0 + x1) / 2;
            x0 = middle - side / 2, x1 = middle + side / 2;
        }
        if (movesTop)
            y0 = y1 - side;
        else if (movesBottom)
            y1 = y0 + side;
        else {
            double middle = (y0 + y1) / 2;
            y0 = middle - side / 2, y1 = middle + side / 2;
        }
    }
    crop_ = {x0, y0, x1 - x0, y1 - y0};
    update();
}

void CropViewController::pinch(ui::GestureRecognizer& recognizer) {
    using State = ui::GestureRecognizer::State;
    // The recognizer's scale counts from the start of the pinch, so it is applied to the zoom
    // remembered here, not to the current one.
    if (recognizer.state() == State::began)
        zoomAtStart_ = zoom_;
    if (recognizer.state() != State::began && recognizer.state() != State::changed)
        return;
    double scale = static_cast<ui::PinchGestureRecognizer&>(recognizer).scale();
    // Starting at zoom 2, a scale of 0.4 would give 0.8 and is held at 1, where the whole image
    // fits.
    zoom_ = std::clamp(zoomAtStart_ * scale, 1.0, maximumZoom);
    // Zooming centres on the crop. The order matters: the focus is clamped with the new scale
    // first, and the visible part is then worked out from that focus.
    focus_ = crop_.center();
    clampFocus();
    keepCropVisible();
    update();
}

void CropViewController::update() {
    // There is nothing to draw on until loadView() has made the stage.
    if (!stage_)
        return;
    gfx::Size pixels = pixelSize();
    imageView_->setFrame(toScreen({0, 0, pixels.width, pixels.height}));
    gfx::Rect frame = toScreen(crop_);
    gfx::Rect stageBounds = stage_->bounds();
    // All four layers cover the stage, so their paths can use stage coordinates directly.
    for (auto& layer : {dim_, grid_, border_, handles_})
        layer->setFrame(stageBounds);

    gfx::BezierPath outline = circular_ ? gfx::BezierPath::oval(frame) : gfx::BezierPath::rect(frame);
    gfx::BezierPath dim = gfx::BezierPath::rect(stageBounds);
    dim.append(outline);
    dim_->setPath(dim);
    border_->setPath(outline);

    gfx::BezierPath grid;
    // Two lines each way divide the crop into thirds: a frame 300 wide starting at 0 gets lines at
    // 100 and 200.
    for (int i = 1; i < 3; ++i) {
        grid.moveTo({frame.minX() + frame.width() * i / 3, frame.minY()});
        grid.lineTo({frame.minX() + frame.width() * i / 3, frame.maxY()});
        grid.moveTo({frame.minX(), frame.minY() + frame.height() * i / 3});
        grid.lineTo({frame.maxX(), frame.minY() + frame.height() * i / 3});
    }
    grid_->setPath(grid);

    gfx::BezierPath handles;
    // Half the shorter side is the limit, so the arms of neighbouring corners do not overlap on a
    // small crop: a side of 30 gives arms of 15.
    const double arm = std::min(20.0, std::min(frame.width(), frame.height()) / 2);
    const double out = 1.5; // the handles sit just outside the border
    // Each entry is a corner and the signs that point its arms back along the crop's sides.
    for (auto [x, y, sx, sy] : {std::tuple{frame.minX() - out, frame.minY() - out, 1.0, 1.0},
                                std::tuple{frame.maxX() + out, frame.minY() - out, -1.0, 1.0},
                                std::tuple{frame.minX() - out, frame.maxY() + out, 1.0, -1.0},
                                std::tuple{frame.maxX() + out, frame.maxY() + out, -1.0, -1.0}}) {
        handles.moveTo({x + sx * arm, y});
        handles.lineTo({x, y});
        handles.lineTo({x, y + sy * arm});
    }
    handles_->setPath(handles);
}

// With a delegate the screen is not closed here, only the state is passed on; without one it
// closes itself.
void CropViewController::done() {
    if (auto delegate = delegate_.lock())
        delegate->cropViewControllerDidCrop(*this, state());
    else
        dismiss(true);
}

void CropViewController::cancel() {
    std::weak_ptr<CropViewController> weak = std::static_pointer_cast<CropViewController>(shared_from_this());
    // The delegate hears of it from the dismissal's completion, and only if both it and the
    // controller still exist by then.
    dismiss(true, [weak] {
        if (auto self = weak.lock())
            if (auto delegate = self->delegate_.lock())
                delegate->cropViewControllerDidCancel(*self);
    });
}

} // namespace components
