#pragma once
// Manages one presentation: where the presented controller's view sits in the window and how it
// comes and goes. The window gets a container view above everything it shows; the presented view
// sits in it at frameOfPresentedViewInContainerView():
//
//   full screen, over full screen   the whole window; full screen hides the presenting screen
//                                   (which disappears) until the dismissal
//   page sheet, form sheet          a card with rounded top corners under a dimmed band on a
//                                   phone, centred on a tablet; the presenting screen stays. The
//                                   user may swipe the card down: past a third of its height (or
//                                   quickly) it is dismissed and the delegate hears will and did
//                                   dismiss; a sheet that is modal in presentation, or whose
//                                   delegate refuses, springs back and the delegate hears of the
//                                   attempt
//   popover                         see PopoverPresentationController (a tablet only; a phone
//                                   shows it full screen)
//
// Presenting slides the view up from the bottom (a popover fades in) over transitionDuration;
// dismissing reverses it. The delegate's did-dismiss call is made only for dismissals by the user
// (swipe, or a tap outside a popover), never for dismiss() called by code.
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/controllers/ViewController.h"

#include <functional>
#include <memory>

namespace ui {

class PresentationController;

class AdaptivePresentationControllerDelegate {
public:
    virtual ~AdaptivePresentationControllerDelegate() = default;
    virtual bool presentationControllerShouldDismiss(PresentationController&) { return true; }
    virtual void presentationControllerWillDismiss(PresentationController&) {}
    virtual void presentationControllerDidDismiss(PresentationController&) {}
    virtual void presentationControllerDidAttemptToDismiss(PresentationController&) {}
};

class PresentationController : public Object {
public:
    static constexpr double transitionDuration = 0.35;
    // Where a sheet's card starts on a phone, below the status bar.
    static constexpr double sheetTopInset = 44;

    PresentationController(const std::shared_ptr<ViewController>& presented, ModalPresentationStyle style);
    ~PresentationController() override;

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    std::shared_ptr<ViewController> presentedViewController() const { return presented_.lock(); }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
    // The style asked for, automatic resolved (to page sheet).
    ModalPresentationStyle presentationStyle() const { return style_; }
    // The style shown: a popover on a phone becomes full screen.
    virtual ModalPresentationStyle adaptivePresentationStyle() const;

    std::shared_ptr<AdaptivePresentationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AdaptivePresentationControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The view in the window that holds the presentation, and the card that holds the presented
    // controller's view (what slides and what the user swipes); nothing before presentation.
    const std::shared_ptr<View>& containerView() const { return container_; }
    const std::shared_ptr<View>& presentedView() const { return card_; }
    virtual gfx::Rect frameOfPresentedViewInContainerView() const;
    // Whether the presenting screen leaves the window while this presentation shows.
    bool shouldRemovePresentersView() const;

    // The transitions; ViewController::present() and dismiss() call them.
    void present(const std::shared_ptr<ViewController>& presenting, bool animated, std::function<void()> completion);
    void dismiss(bool animated, std::function<void()> completion, bool byUser = false);
    // Places the card again in its container (after the window changed size, say).
    void placeCard();

private:
    void handleSwipe(GestureRecognizer& recognizer);
    void handleTapOutside(GestureRecognizer& recognizer);
    bool userMayDismiss();
    // What shows the presenting screen in the window: its container, or the root view.
    std::shared_ptr<View> presentersWindowView() const;

    std::weak_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    ModalPresentationStyle style_;
    std::weak_ptr<AdaptivePresentationControllerDelegate> delegate_;
    std::shared_ptr<View> container_;
    std::shared_ptr<View> card_;
    bool swipeAllowed_ = true;
};

} // namespace ui
