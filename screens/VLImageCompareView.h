#pragma once
// The before/after comparison: the source photo and the enhanced photo on top of each other,
// split by a vertical divider with a round handle. Left of the divider shows the before image,
// right of it the after image; "Before" and "After" labels sit in the top corners of the visible
// image, each cut by the divider. The user drags the handle sideways, pinches to zoom (up to
// maxZoomScale times the fitted scale), scrolls the zoomed pair, and double-taps to zoom in
// around a point or back out.
//
// The view is its own scroll view's delegate. Every zoom change runs the layout pass (centre the
// image, mask the container to the visible image, place the labels and the handle, update the
// masks); every scroll updates the masks only, so the divider stays put on screen while the
// images move under it.
#include "platform/graphics/Color.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/View.h"

#include <memory>
#include <optional>
#include <utility>

namespace velmira {

class VLImageCompareView : public ui::View, public ui::ScrollViewDelegate {
    struct Token {};

public:
    // The only way to make one: builds the whole view, zoomed to fit.
    [[nodiscard]] static std::shared_ptr<VLImageCompareView> make(std::shared_ptr<ui::Image> before,
                                                                  std::shared_ptr<ui::Image> after,
                                                                  const gfx::Rect& frame);
    VLImageCompareView(Token, std::shared_ptr<ui::Image> before, std::shared_ptr<ui::Image> after,
                       const gfx::Rect& frame);
    // Prints "deinit " and the view's description.
    ~VLImageCompareView() override;

    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    bool enableRound;
    gfx::Color sliderColor;
    float maxZoomScale;
    std::optional<std::pair<std::shared_ptr<ui::Image>, std::shared_ptr<ui::Image>>> images;

    // The parts, each made on first use.
    const std::shared_ptr<ui::View>& containerView();
    const std::shared_ptr<ui::ScrollView>& scrollView();
    const std::shared_ptr<ui::View>& contentView();
    const std::shared_ptr<ui::ImageView>& beforeImageView();
    const std::shared_ptr<ui::ImageView>& afterImageView();
    const std::shared_ptr<ui::View>& roundMaskView();
    const std::shared_ptr<ui::Label>& beforeLabel();
    const std::shared_ptr<ui::Label>& afterLabel();
    const std::shared_ptr<ui::ImageView>& circleSliderView();
    const std::shared_ptr<ui::View>& lineView();
    const std::shared_ptr<ui::TapGestureRecognizer>& zoomGestureRecognizer();
    const std::shared_ptr<ui::PanGestureRecognizer>& moveGestureRecognizer();

    // The gesture actions ("handleMovingPan:", "handleZoomingTap:").
    void handleMovingPan(const std::shared_ptr<ui::Object>& sender);
    void handleZoomingTap(const std::shared_ptr<ui::Object>& sender);
    // Follows a pan report: the handle moves to it while it stays over the visible image.
    void moveSlider(ui::PanGestureRecognizer& recognizer);
    // Zooms in around a point of contentView, or back out to the fitted scale.
    void toggleZoom(gfx::Point point);
    void updateMasks();

    // ScrollViewDelegate.
    std::shared_ptr<ui::View> viewForZooming(ui::ScrollView&) override { return contentView(); }
    void scrollViewDidZoom(ui::ScrollView&) override { layoutPass(); }
    void scrollViewDidScroll(ui::ScrollView&) override { updateMasks(); }

private:
    void setupViews();
    void setZoomLimits();
    void layoutPass();
    void centerContent();
    void layoutRoundMask();
    void layoutLabels();
    void layoutSlider();
    void maskBeforeLabel();
    void maskAfterLabel();
    [[nodiscard]] std::shared_ptr<ui::Label> makeLabel(const char* text);
    const std::shared_ptr<ui::Image>& beforeImage() const { return images->first; }

    std::shared_ptr<ui::View> containerView_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::ImageView> beforeImageView_;
    std::shared_ptr<ui::ImageView> afterImageView_;
    std::shared_ptr<ui::View> roundMaskView_;
    std::shared_ptr<ui::Label> beforeLabel_;
    std::shared_ptr<ui::Label> afterLabel_;
    std::shared_ptr<ui::ImageView> circleSliderView_;
    std::shared_ptr<ui::View> lineView_;
    std::shared_ptr<ui::TapGestureRecognizer> zoomGestureRecognizer_;
    std::shared_ptr<ui::PanGestureRecognizer> moveGestureRecognizer_;
};

} // namespace velmira
