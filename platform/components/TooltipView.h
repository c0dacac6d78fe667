#pragma once
// A tooltip bubble: a short text in a rounded bubble whose arrow points at an anchor view. It
// is placed when shown, from where the anchor is at that moment, and then stays there: the
// anchor may go away at once (a screen may use a throwaway anchor view for a point). The bubble
// does not follow a layout by itself; a screen whose layout changes (the window was resized)
// points it again from its layout pass. It stays in its superview until it is tapped (when the
// preferences say so) or dismissed in code.
//
//     auto tip = components::TooltipView::make(text, preferences, screenAsDelegate);
//     tip->show(true, anchor, view);
//     tip->pointAt(anchorRect);      // after a layout: where the anchor is now
//
// The delegate hears of a tap and of the end of the dismissal; it is held weakly.
#include "platform/components/TooltipPreferences.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/layers/ShapeLayer.h"
#include "platform/ui/views/View.h"

#include <functional>
#include <memory>
#include <string>

namespace components {

class TooltipView;

class TooltipDelegate {
public:
    virtual ~TooltipDelegate() = default;
    virtual void tooltipTapped(TooltipView&) {}
    virtual void tooltipDismissed(TooltipView&) {}
};

class TooltipView : public ui::View {
public:
    using ArrowPosition = TooltipPreferences::ArrowPosition;

    TooltipView(std::string text, TooltipPreferences preferences, std::weak_ptr<TooltipDelegate> delegate);
    [[nodiscard]] static std::shared_ptr<TooltipView> make(
        std::string text, const TooltipPreferences& preferences = TooltipPreferences::global(),
        std::weak_ptr<TooltipDelegate> delegate = {});

    const std::string& text() const { return text_; }
    const TooltipPreferences& preferences() const { return preferences_; }
    // The side the arrow ended up on, once shown.
    ArrowPosition arrowPosition() const { return arrowPosition_; }
    // The arrow's tip in the superview's coordinates, once shown.
    gfx::Point arrowTip() const { return arrowTip_; }

    // Adds the bubble to SUPERVIEW, pointing at ANCHOR (which must be in the same window, or be
    // SUPERVIEW's descendant).
    void show(bool animated, const std::shared_ptr<ui::View>& anchor, const std::shared_ptr<ui::View>& superview);
    // Places the shown bubble again: pointing at ANCHOR (in the superview's coordinates), inside
    // the superview's bounds as they are now. Nothing while it is in no superview.
    void pointAt(const gfx::Rect& anchor);
    void dismiss(bool animated = true);
    bool isDismissing() const { return dismissing_; }

private:
    void place(const gfx::Rect& anchor, const gfx::Rect& area);
    void tapped();

    std::string text_;
    TooltipPreferences preferences_;
    std::weak_ptr<TooltipDelegate> delegate_;
    std::shared_ptr<ui::ShapeLayer> bubble_;
    std::shared_ptr<ui::Label> label_;
    ArrowPosition arrowPosition_ = ArrowPosition::bottom;
    gfx::Point arrowTip_;
    bool dismissing_ = false;
};

} // namespace components
