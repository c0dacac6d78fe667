#pragma once
// A popover on a tablet: the presented view at its preferred content size (320 x 480 when it has
// none) next to a source rectangle of a source view, on the side its arrow may point from. With
// arrows permitted it sits below the source (arrow up), above it (arrow down), right of it (arrow
// left) or left of it (arrow right), the first of these that is permitted and fits; with no
// arrow permitted it is centred on the source rectangle. It always stays 10 points inside the
// window. A tap outside it dismisses it (the delegate may refuse). On a phone it shows full
// screen.
#include "platform/ui/controllers/PresentationController.h"

namespace ui {

enum PopoverArrowDirection : unsigned {
    popoverArrowUp = 1,
    popoverArrowDown = 2,
    popoverArrowLeft = 4,
    popoverArrowRight = 8,
    popoverArrowAny = 15,
    popoverArrowUnknown = ~0u,
};

class PopoverPresentationController : public PresentationController {
public:
    static constexpr double margin = 10;

    using PresentationController::PresentationController;

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    std::shared_ptr<View> sourceView() const { return sourceView_.lock(); }
    void setSourceView(const std::shared_ptr<View>& view) { sourceView_ = view; }
    // In the source view's coordinates; its bounds when never set.
    gfx::Rect sourceRect() const;
    void setSourceRect(const gfx::Rect& rect) { sourceRect_ = rect; }
    unsigned permittedArrowDirections() const { return permitted_; }
    void setPermittedArrowDirections(unsigned directions) { permitted_ = directions; }
    // The side the arrow points from once placed: 0 for none, unknown before placement.
    unsigned arrowDirection() const { return arrow_; }

    gfx::Rect frameOfPresentedViewInContainerView() const override;

private:
    std::weak_ptr<View> sourceView_;
    std::optional<gfx::Rect> sourceRect_;
    unsigned permitted_ = popoverArrowAny;
    mutable unsigned arrow_ = popoverArrowUnknown;
};

} // namespace ui
