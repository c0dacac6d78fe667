#pragma once
// A scroll view: shows a part of its content (the subviews, in content coordinates) through its
// bounds, whose origin is the content offset. Dragging scrolls, a flick decelerates, and a pinch
// zooms the view its delegate names (viewForZooming) between the minimum and maximum zoom scale.
//
// Zooming sets the zooming view's transform to the zoom scale with its frame's origin at the
// content's origin, and makes the content size the zooming view's frame size. The offset always
// stays inside the content plus its insets: this scroll view never scrolls or zooms past its
// ends (it does not bounce), and changing the insets, the content size or the view's size moves
// the offset back inside. The delegate hears of every offset change (did scroll) and every zoom
// change (did zoom), also for each step of an animated change; animations run on the main run
// loop's clock.
#include "platform/ui/views/View.h"

#include <memory>

namespace foundation {
class Timer;
}

namespace ui {

class PanGestureRecognizer;
class PinchGestureRecognizer;
class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual std::shared_ptr<View> viewForZooming(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewWillBeginZooming(ScrollView&, View*) {}
    virtual void scrollViewDidEndZooming(ScrollView&, View*, double /*scale*/) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

class ScrollView : public View {
public:
    // Deceleration rates: the speed kept per millisecond.
    static constexpr double decelerationRateNormal = 0.998;
    static constexpr double decelerationRateFast = 0.99;
    // How long animated offset and zoom changes take.
    static constexpr double animationDuration = 0.3;

    explicit ScrollView(const gfx::Rect& frame = {});
    ~ScrollView() override;
    [[nodiscard]] static std::shared_ptr<ScrollView> make(const gfx::Rect& frame = {}) {
        return std::make_shared<ScrollView>(frame);
    }

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    gfx::Size contentSize() const { return contentSize_; }
    void setContentSize(gfx::Size size);
    gfx::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(gfx::Point offset, bool animated = false);
    gfx::EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const gfx::EdgeInsets& inset);

    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }
    // Zooms so that a rectangle of the zooming view (in its own coordinates) fills the bounds as
    // far as the zoom limits allow, centred on it.
    void zoom(const gfx::Rect& rect, bool animated);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    // Kept for scene files; scrolling never overshoots whatever they say.
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool bounces) { bouncesZoom_ = bounces; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isZooming() const { return zooming_; }

    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
    const std::shared_ptr<PinchGestureRecognizer>& pinchGestureRecognizer() const { return pinch_; }

    void setFrame(const gfx::Rect& frame) override;
    void setBounds(const gfx::Rect& bounds) override;

    // The range the offset may take (top-left and bottom-right ends).
    gfx::Rect offsetRange() const;
    bool canScroll() const;

private:
    class Pan;
    class Pinch;

    std::shared_ptr<View> zoomingView();
    gfx::Point clamped(gfx::Point offset) const;
    // Sets the offset without animation and reports it when it changed.
    void moveTo(gfx::Point offset);
    void keepOffsetInRange();
    // Applies a zoom scale with an offset (clamped) and reports both.
    void applyZoom(double scale, gfx::Point offset);
    void animate(double toScale, gfx::Point toOffset, bool zooms);
    // Steps the running motion 60 times a second.
    void startTimer();
    void stopMotion();
    void handlePan();
    void handlePinch();
    void step();

    std::weak_ptr<ScrollViewDelegate> delegate_;
    gfx::Size contentSize_;
    gfx::EdgeInsets contentInset_;
    double zoomScale_ = 1;
    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool bouncesZoom_ = true;
    double decelerationRate_ = decelerationRateNormal;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool zooming_ = false;

    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    gfx::Point dragStartOffset_;
    double pinchStartScale_ = 1;
    gfx::Point pinchAnchor_; // in the zooming view's own coordinates

    // The running motion: an animation to a scale and offset, or a deceleration.
    struct Motion {
        enum class Kind { none, animation, deceleration } kind = Kind::none;
        bool zooms = false;
        double startTime = 0, lastTime = 0;
        double fromScale = 1, toScale = 1;
        gfx::Point fromOffset, toOffset;
        gfx::Point velocity;
    };
    Motion motion_;
    std::shared_ptr<foundation::Timer> timer_;
};

} // namespace ui
