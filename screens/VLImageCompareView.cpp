/*
 * Builds a clipping container that holds the scroll view, the labels, the line and the handle,
 * with the image pair inside the scroll view. The handle's centre, in container coordinates, is
 * the one record of where the divider stands; the line and the masks of the before image and both
 * labels are derived from it. A zoom change lays everything out again, while a drag or a scroll
 * leaves the layout alone and renews the masks. Accessors make a part on first use and pull in the
 * parts it depends on.
 */
#include "screens/VLImageCompareView.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/layers/ShapeLayer.h"
#include "platform/ui/views/SymbolImage.h"
#include "platform/ui/views/ViewDescription.h"

#include <algorithm>

namespace velmira {

using namespace ui;

const ClassInfo& VLImageCompareView::staticClassInfo() {
    static const ClassInfo info = [] {
        ClassInfo c("VLImageCompareView", &View::staticClassInfo());
        c.action<VLImageCompareView>("handleMovingPan:", &VLImageCompareView::handleMovingPan)
            .action<VLImageCompareView>("handleZoomingTap:", &VLImageCompareView::handleZoomingTap);
        return c;
    }();
    return info;
}

std::shared_ptr<VLImageCompareView> VLImageCompareView::make(std::shared_ptr<Image> before,
                                                             std::shared_ptr<Image> after, const gfx::Rect& frame) {
    // Token is private, so outside code cannot name it, while the constructor stays public because
    // make_shared has to call it.
    auto view = std::make_shared<VLImageCompareView>(Token{}, std::move(before), std::move(after), frame);
    // The recognizers aim at the view, so the tree is built once the view is shared.
    view->setupViews();
    view->setZoomLimits();
    return view;
}

// The rounding flag, the colour and the zoom factor are read while make builds and lays out the
// parts, so assigning them later does not alter what is already built.
VLImageCompareView::VLImageCompareView(Token, std::shared_ptr<Image> before, std::shared_ptr<Image> after,
                                       const gfx::Rect& frame)
    : View(frame), enableRound(true), sliderColor(gfx::Color::white()), maxZoomScale(2.0f),
      images(std::pair{std::move(before), std::move(after)}) {}

VLImageCompareView::~VLImageCompareView() { foundation::Console::print("deinit " + description(*this)); }

const std::shared_ptr<View>& VLImageCompareView::containerView() {
    if (!containerView_) {
        containerView_ = View::make(bounds());
        containerView_->setClipsToBounds(true);
    }
    return containerView_;
}

const std::shared_ptr<ScrollView>& VLImageCompareView::scrollView() {
    if (!scrollView_) {
        scrollView_ = ScrollView::make(containerView()->bounds());
        scrollView_->setShowsVerticalScrollIndicator(false);
        scrollView_->setShowsHorizontalScrollIndicator(false);
        scrollView_->setBounces(false);
        scrollView_->setDecelerationRate(ScrollView::decelerationRateFast);
        // shared_from_this needs an owner to exist already, which is why this accessor must not
        // run from the constructor.
        scrollView_->setDelegate(std::static_pointer_cast<VLImageCompareView>(shared_from_this()));
        scrollView_->setContentSize(beforeImage()->size());
    }
    return scrollView_;
}

const std::shared_ptr<View>& VLImageCompareView::contentView() {
    if (!contentView_) {
        gfx::Size size = beforeImage()->size();
        // One unit of this view is one point of the before image; zooming scales the view but
        // leaves its own coordinates unchanged. The masks and the double-tap rely on that.
        contentView_ = View::make({0, 0, size.width, size.height});
        contentView_->addGestureRecognizer(zoomGestureRecognizer());
    }
    return contentView_;
}

const std::shared_ptr<ImageView>& VLImageCompareView::beforeImageView() {
    if (!beforeImageView_) {
        beforeImageView_ = ImageView::make({{0, 0}, beforeImage()->size()});
        beforeImageView_->setImage(images->first);
        beforeImageView_->setContentMode(ContentMode::scaleToFill);
    }
    return beforeImageView_;
}

const std::shared_ptr<ImageView>& VLImageCompareView::afterImageView() {
    if (!afterImageView_) {
        // Always drawn at the before image's size, whatever the after image's own.
        afterImageView_ = ImageView::make({{0, 0}, beforeImage()->size()});
        afterImageView_->setImage(images->second);
        // Stretching lines the pair up: a 4000 x 3000 result over a 1000 x 750 source covers the
        // same rectangle, so the divider cuts both at the same spot.
        afterImageView_->setContentMode(ContentMode::scaleToFill);
    }
    return afterImageView_;
}

const std::shared_ptr<View>& VLImageCompareView::roundMaskView() {
    if (!roundMaskView_) {
        roundMaskView_ = View::make(bounds());
        roundMaskView_->setUserInteractionEnabled(false);
        // As a layer mask, just the opacity counts: opaque areas let the container show through,
        // and the black itself is not seen.
        roundMaskView_->setBackgroundColor(gfx::Color::black());
        roundMaskView_->layer()->setCornerRadius(enableRound ? 10 : 0);
    }
    return roundMaskView_;
}

std::shared_ptr<Label> VLImageCompareView::makeLabel(const char* text) {
    auto label = Label::make({0, 0, 70, 26});
    label->setText(foundation::localized(text));
    label->setTextAlignment(gfx::TextAlignment::center);
    label->setFont(gfx::Font::boldSystemFont(13));
    label->setTextColor(gfx::Color::white());
    label->setBackgroundColor(gfx::Color{0, 0, 0, 0.5});
    // Half the height, 13 for a label 26 high, gives fully rounded ends.
    label->layer()->setCornerRadius(label->bounds().height() / 2);
    label->setClipsToBounds(true);
    return label;
}

const std::shared_ptr<Label>& VLImageCompareView::beforeLabel() {
    if (!beforeLabel_)
        beforeLabel_ = makeLabel("Before");
    return beforeLabel_;
}

const std::shared_ptr<Label>& VLImageCompareView::afterLabel() {
    if (!afterLabel_)
        afterLabel_ = makeLabel("After");
    return afterLabel_;
}

const std::shared_ptr<ImageView>& VLImageCompareView::circleSliderView() {
    if (!circleSliderView_) {
        auto symbol = SymbolImage::systemImage("arrow.left.and.right.circle.fill",
                                               {23, gfx::FontWeight::bold, SymbolScale::large});
        circleSliderView_ = ImageView::make({0, 0, 50, 50});
        // The colour is fixed into the image, so the image view never re-tints it.
        if (symbol)
            circleSliderView_->setImage(symbol->withTintColor(sliderColor, Image::RenderingMode::alwaysOriginal));
        circleSliderView_->setContentMode(ContentMode::center);
        // Image views ignore touches by default, and the pan recognizer sits on this one.
        circleSliderView_->setUserInteractionEnabled(true);
        // The container starts at the origin of this view, so its centre is also the middle in its
        // own coordinates and the divider begins halfway.
        circleSliderView_->setCenter(containerView()->center());
        circleSliderView_->addGestureRecognizer(moveGestureRecognizer());
    }
    return circleSliderView_;
}

const std::shared_ptr<View>& VLImageCompareView::lineView() {
    if (!lineView_) {
        lineView_ = View::make({50, 0, 2, bounds().height()});
        lineView_->setBackgroundColor(sliderColor);
        // Replaces the provisional x of 50 with the handle's, making the handle first if it does
        // not exist yet.
        lineView_->setCenter({circleSliderView()->center().x, lineView_->center().y});
    }
    return lineView_;
}

const std::shared_ptr<TapGestureRecognizer>& VLImageCompareView::zoomGestureRecognizer() {
    if (!zoomGestureRecognizer_) {
        // Handed over as a weak pointer: this view owns the recognizer, and a strong one back
        // would keep both alive for good.
        zoomGestureRecognizer_ = std::make_shared<TapGestureRecognizer>(weak_from_this(), "handleZoomingTap:");
        zoomGestureRecognizer_->setNumberOfTapsRequired(2);
    }
    return zoomGestureRecognizer_;
}

const std::shared_ptr<PanGestureRecognizer>& VLImageCompareView::moveGestureRecognizer() {
    if (!moveGestureRecognizer_)
        moveGestureRecognizer_ = std::make_shared<PanGestureRecognizer>(weak_from_this(), "handleMovingPan:");
    return moveGestureRecognizer_;
}

// Later subviews lie on top. The before image must cover the after image, since its mask is what
// uncovers the other, and the handle must lie above the line.
void VLImageCompareView::setupViews() {
    addSubview(containerView());
    containerView()->addSubview(scrollView());
    scrollView()->addSubview(contentView());
    contentView()->addSubview(afterImageView());
    contentView()->addSubview(beforeImageView());
    containerView()->addSubview(beforeLabel());
    containerView()->addSubview(afterLabel());
    containerView()->addSubview(lineView());
    containerView()->addSubview(circleSliderView());
}

void VLImageCompareView::setZoomLimits() {
    gfx::Rect frame = scrollView()->frame();
    gfx::Size image = beforeImage()->size();
    // The smaller ratio makes the whole image fit. A 1000 x 1000 image in a 400 x 600 view gives
    // min(0.4, 0.6) = 0.4, and with a factor of 2 the upper limit is 0.8. The before image must
    // exist and have non-zero sides.
    double fit = std::min(frame.width() / image.width, frame.height() / image.height);
    scrollView()->setMinimumZoomScale(fit);
    scrollView()->setMaximumZoomScale(fit * maxZoomScale);
    // At a fitted scale of 1 the scroll view reports no zoom change, so lay out here.
    bool reports = scrollView()->zoomScale() != fit;
    // The comparison above has to come before this call; afterwards the scales would match and the
    // layout would run a second time.
    scrollView()->setZoomScale(fit, false);
    if (!reports)
        layoutPass();
}

// The order matters: centring sets the inset that the next three steps read, the slider is clamped
// to the round mask's frame, and the masks need the final places of the labels and the handle.
void VLImageCompareView::layoutPass() {
    centerContent();
    layoutRoundMask();
    layoutLabels();
    layoutSlider();
    updateMasks();
}

void VLImageCompareView::centerContent() {
    gfx::Rect scroll = scrollView()->frame();
    gfx::Rect content = contentView()->frame();
    // Half the spare room goes on each side: content of 400 x 400 in a 400 x 600 view gets 100
    // above and below and 0 at the sides. Content larger than the view would give a negative
    // inset, hence the floor of 0.
    double vertical = std::max(0.0, (scroll.height() - content.height()) * 0.5);
    double horizontal = std::max(0.0, (scroll.width() - content.width()) * 0.5);
    scrollView()->setContentInset({vertical, horizontal, vertical, horizontal});
}

void VLImageCompareView::layoutRoundMask() {
    gfx::EdgeInsets inset = scrollView()->contentInset();
    gfx::Rect scroll = scrollView()->frame();
    // Continuing that example, the mask is 400 x 400 at y = 100, exactly the visible image. Once
    // the zoomed image fills the view, the insets are 0 and the mask covers the whole scroll view.
    roundMaskView()->setFrame(
        {inset.left, inset.top, scroll.width() - 2 * inset.left, scroll.height() - 2 * inset.top});
    containerView()->layer()->setMask(roundMaskView()->layer());
}

void VLImageCompareView::layoutLabels() {
    gfx::EdgeInsets inset = scrollView()->contentInset();
    gfx::Rect scroll = scrollView()->frame();
    gfx::Rect before = beforeLabel()->frame();
    gfx::Rect after = afterLabel()->frame();
    beforeLabel()->setFrame({{inset.left + 10, inset.top + 10}, before.size});
    // In the 400-wide view without side insets, a label 70 wide lands at x = 320, 10 points short
    // of the image's right edge.
    afterLabel()->setFrame({{scroll.width() - inset.right - 10 - after.width(), inset.top + 10}, after.size});
}

void VLImageCompareView::layoutSlider() {
    gfx::EdgeInsets inset = scrollView()->contentInset();
    gfx::Rect mask = roundMaskView()->frame();
    // A layout can narrow the visible image under the handle: if it now spans 50 to 350, a handle
    // at 380 is pulled in to 350.
    double x = std::clamp(circleSliderView()->center().x, mask.minX(), mask.maxX());
    // Leaves 25 points between the handle's lower edge and the image's: 600 - 100 - 25 - 25 puts
    // the centre of the 50-high handle at 450, with the image ending at 500.
    double y = scrollView()->frame().height() - inset.bottom - 25 - circleSliderView()->frame().height() / 2;
    circleSliderView()->setCenter({x, y});
    lineView()->setCenter({x, lineView()->center().y});
}

void VLImageCompareView::updateMasks() {
    // The mask is measured in image points, so the handle's centre is converted through the
    // current scroll offset and zoom. At scale 0.4 with no offset, a handle at 200 cuts the image
    // at 500. Scrolling changes the result though the handle stands still, so each scroll has to
    // come through here.
    gfx::Point p = contentView()->convertFrom(circleSliderView()->center(), containerView().get());
    auto mask = ShapeLayer::make();
    mask->setPath(gfx::BezierPath::rect({0, 0, p.x, contentView()->bounds().height()}));
    beforeImageView()->layer()->setMask(mask);
    maskBeforeLabel();
    maskAfterLabel();
}

void VLImageCompareView::maskBeforeLabel() {
    const auto& label = beforeLabel();
    gfx::Point center = circleSliderView()->center();
    gfx::Point q = label->convertFrom(center, containerView().get());
    // For a label spanning 10 to 80, a handle at 50 leaves the left 40 points visible; a handle
    // beyond 80 leaves the full width.
    double width = center.x <= label->frame().maxX() ? q.x : label->bounds().width();
    auto mask = ShapeLayer::make();
    mask->setPath(gfx::BezierPath::rect({0, 0, width, label->bounds().height()}));
    label->layer()->setMask(mask);
}

void VLImageCompareView::maskAfterLabel() {
    const auto& label = afterLabel();
    gfx::Point r = label->convertFrom(circleSliderView()->center(), containerView().get());
    // The part right of the divider stays: for a label starting at 320, a handle at 350 hides the
    // first 30 points, and a handle left of the label hides none. The rectangle may run past the
    // label's right edge, where there is nothing to show.
    double x0 = r.x <= 0 ? 0 : r.x;
    auto mask = ShapeLayer::make();
    mask->setPath(gfx::BezierPath::rect({x0, 0, label->bounds().width(), label->bounds().height()}));
    label->layer()->setMask(mask);
}

void VLImageCompareView::handleMovingPan(const std::shared_ptr<Object>& sender) {
    if (auto pan = std::dynamic_pointer_cast<PanGestureRecognizer>(sender))
        moveSlider(*pan);
}

void VLImageCompareView::handleZoomingTap(const std::shared_ptr<Object>& sender) {
    auto tap = std::dynamic_pointer_cast<GestureRecognizer>(sender);
    if (!tap)
        return;
    // The recognizer is attached to contentView, so the location is in image points, as toggleZoom
    // expects.
    auto view = tap->view();
    toggleZoom(tap->location(view.get()));
}

void VLImageCompareView::moveSlider(PanGestureRecognizer& recognizer) {
    // The touch's absolute position is used, not its movement since the last report, so no error
    // builds up over a drag.
    double x = recognizer.location(containerView().get()).x;
    gfx::Rect mask = roundMaskView()->frame();
    if (x < mask.minX() || x > mask.maxX())
        return; // outside the visible image: the handle stays where it was
    circleSliderView()->setCenter({x, circleSliderView()->center().y});
    lineView()->setCenter({x, lineView()->center().y});
    // Insets and label places do not depend on the handle, so a drag needs no full layout pass.
    updateMasks();
}

void VLImageCompareView::toggleZoom(gfx::Point point) {
    const auto& scroll = scrollView();
    // Being anywhere above the fitted scale counts as zoomed in, so a double-tap after a slight
    // pinch goes back out.
    if (scroll->zoomScale() != scroll->minimumZoomScale()) {
        scroll->setZoomScale(scroll->minimumZoomScale(), true);
        return;
    }
    gfx::Rect content = contentView()->frame();
    // At the fitted scale the frame is the image's size on screen; divided by the maximum scale,
    // it gives the image area that fills the same space when fully zoomed. With 400 / 0.8 = 500, a
    // tap at (300, 300) asks for the 500 x 500 area from (50, 50), which a 400-wide view shows at
    // 0.8.
    double w = content.width() / scroll->maximumZoomScale();
    double h = content.height() / scroll->maximumZoomScale();
    scroll->zoom({point.x - w * 0.5, point.y - h * 0.5, w, h}, true);
}

} // namespace velmira
