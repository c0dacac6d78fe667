#pragma once
// The crop screen: a full-screen modal that shows an image with a crop rectangle over it. The
// user drags the rectangle's corners and edges to resize it and its inside to move it, zooms the
// image with a pinch (or the mouse wheel, which the window turns into a pinch), and confirms
// with Done or leaves with Cancel. Outside the rectangle the image is dimmed; a circular crop
// shows a circle in a square rectangle.
//
// Done tells the delegate the crop state (see CropState); the delegate dismisses the screen.
// Cancel dismisses the screen itself and then tells the delegate. crop() applies a state to the
// image it was made on; nothing comes of a state that does not fit the image.
//
//     auto cropper = components::CropViewController::make(image, lastState, false);
//     cropper->setDelegate(screen);
//     screen->present(cropper, true);
#include "platform/components/CropState.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/layers/ShapeLayer.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>
#include <optional>

namespace components {

class CropViewController;

class CropViewControllerDelegate {
public:
    virtual ~CropViewControllerDelegate() = default;
    virtual void cropViewControllerDidCrop(CropViewController& cropper, std::optional<CropState> state) = 0;
    virtual void cropViewControllerDidCancel(CropViewController&) {}
};

class CropViewController : public ui::ViewController {
public:
    static constexpr double toolbarHeight = 64;
    static constexpr double margin = 20;
    static constexpr double handleReach = 24; // how near a corner or edge a drag must start
    static constexpr double minimumSide = 44; // points on screen
    static constexpr double maximumZoom = 8;

    CropViewController(std::shared_ptr<ui::Image> image, std::optional<CropState> initialState, bool circular);
    [[nodiscard]] static std::shared_ptr<CropViewController> make(std::shared_ptr<ui::Image> image,
                                                                  std::optional<CropState> initialState = std::nullopt,
                                                                  bool circular = false) {
        return std::make_shared<CropViewController>(std::move(image), std::move(initialState), circular);
    }

    // The image the screen was made with.
    const std::shared_ptr<ui::Image>& image() const { return image_; }
    bool isCircular() const { return circular_; }
    std::shared_ptr<CropViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CropViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // The crop as it stands now.
    CropState state() const;
    // The crop rectangle on screen, in the root view's coordinates.
    gfx::Rect cropFrame() const;
    double zoom() const { return zoom_; }

    // IMAGE cut to the state's rectangle, at the image's scale; nothing when the state does not
    // fit the image or the image has no pixels.
    [[nodiscard]] static std::shared_ptr<ui::Image> crop(const std::shared_ptr<ui::Image>& image,
                                                         const CropState& state);

    void loadView() override;
    void viewWillLayoutSubviews() override;

    void done();
    void cancel();

private:
    enum class Grip { none, move, left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight };

    gfx::Size pixelSize() const;
    double displayScale() const;
    gfx::Point imageOrigin() const;
    gfx::Rect toScreen(const gfx::Rect& imageRect) const;
    Grip gripAt(gfx::Point point) const;
    void pan(ui::GestureRecognizer& recognizer);
    void pinch(ui::GestureRecognizer& recognizer);
    void clampFocus();
    void keepCropVisible();
    void update();

    std::shared_ptr<ui::Image> image_;
    bool circular_;
    std::weak_ptr<CropViewControllerDelegate> delegate_;
    gfx::Rect crop_; // image pixels
    double zoom_ = 1;
    gfx::Point focus_; // image pixel at the middle of the area
    gfx::Rect area_;   // where the image is shown, root coordinates

    Grip grip_ = Grip::none;
    gfx::Rect cropAtStart_;
    gfx::Point focusAtStart_;
    double zoomAtStart_ = 1;

    std::shared_ptr<ui::View> stage_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::ShapeLayer> dim_;
    std::shared_ptr<ui::ShapeLayer> border_;
    std::shared_ptr<ui::ShapeLayer> grid_;
    std::shared_ptr<ui::ShapeLayer> handles_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> doneButton_;
};

} // namespace components
