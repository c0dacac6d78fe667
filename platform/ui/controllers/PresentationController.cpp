/*
 * Runs one modal presentation from start to end. present() lays a container over the window, puts
 * a card in it, moves the presented view into the card and brackets the slide or fade with the
 * appearance calls of the controllers involved. dismiss() undoes this and drops container and
 * card. A set container_ marks the presentation as on screen, and
 * ViewController::presentationController() relies on that to keep the object. The gesture handlers
 * ask userMayDismiss() and then call dismiss() with byUser set.
 */
#include "platform/ui/controllers/PresentationController.h"

#include "platform/ui/application/Device.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Window.h"

namespace ui {

const ClassInfo& PresentationController::staticClassInfo() {
    static const ClassInfo info("PresentationController", &Object::staticClassInfo());
    return info;
}

// Automatic is resolved here just as ViewController::presentationController() resolves it, so that
// its comparison with presentationStyle() matches.
PresentationController::PresentationController(const std::shared_ptr<ViewController>& presented,
                                               ModalPresentationStyle style)
    : presented_(presented),
      style_(style == ModalPresentationStyle::automatic ? ModalPresentationStyle::pageSheet : style) {}

PresentationController::~PresentationController() {
    if (container_)
        container_->removeFromSuperview();
}

// The layout and the transitions branch on this result and not on style_. A popover on a phone
// thus takes the whole full screen path: square corners, no tap recognizer, presenter hidden.
ModalPresentationStyle PresentationController::adaptivePresentationStyle() const {
    if (style_ == ModalPresentationStyle::popover && !Device::current().isPad())
        return ModalPresentationStyle::fullScreen;
    if (style_ == ModalPresentationStyle::currentContext)
        return ModalPresentationStyle::fullScreen;
    if (style_ == ModalPresentationStyle::overCurrentContext)
        return ModalPresentationStyle::overFullScreen;
    return style_;
}

// Asked by present() and again by dismiss(). The answer must be the same both times, or the
// presenter would stay hidden or miss half of its appearance calls.
bool PresentationController::shouldRemovePresentersView() const {
    return adaptivePresentationStyle() == ModalPresentationStyle::fullScreen;
}

gfx::Rect PresentationController::frameOfPresentedViewInContainerView() const {
    gfx::Rect area = container_ ? container_->bounds() : gfx::Rect{};
    auto style = adaptivePresentationStyle();
    if (style != ModalPresentationStyle::pageSheet && style != ModalPresentationStyle::formSheet)
        return area;
    // Both sheet styles look the same on a phone: a 390 x 844 container gives {0, 44, 390, 800}.
    // The max keeps the height from going negative in a container shorter than the inset.
    if (!Device::current().isPad())
        return {0, sheetTopInset, area.width(), std::max(0.0, area.height() - sheetTopInset)};
    // In a 1024 x 768 container a form sheet lands at {242, 74, 540, 620} and a page sheet at
    // {160, 44, 704, 680}.
    gfx::Size size = style == ModalPresentationStyle::formSheet ? gfx::Size{540, 620}
                                                                : gfx::Size{704, area.height() - 2 * sheetTopInset};
    // A container smaller than the card shrinks the card, so centring never gives an origin
    // outside the container.
    size = {std::min(size.width, area.width()), std::min(size.height, area.height())};
    return {area.midX() - size.width / 2, area.midY() - size.height / 2, size.width, size.height};
}

std::shared_ptr<View> PresentationController::presentersWindowView() const {
    auto presenting = presentingViewController();
    if (!presenting)
        return nullptr;
    // A presenter that is itself presented sits in a card in its own container. Hiding that
    // container takes its dimming along with its view.
    if (presenting->presentationController_ && presenting->presentationController_->container_)
        return presenting->presentationController_->container_;
    return presenting->viewIfLoaded();
}

void PresentationController::placeCard() {
    if (!card_)
        return;
    // A slide or swipe can leave a translation on the card, which has to go before the frame is
    // set.
    card_->setTransform({});
    card_->setFrame(frameOfPresentedViewInContainerView());
    // Placing the card does not load the presented view; present() sizes a view that loads later.
    if (auto presented = presentedViewController(); presented && presented->viewIfLoaded())
        presented->viewIfLoaded()->setFrame(card_->bounds());
}

void PresentationController::present(const std::shared_ptr<ViewController>& presenting, bool animated,
                                     std::function<void()> completion) {
    auto presented = presentedViewController();
    auto window = presenting->window();
    if (!presented || !window)
        return;
    presenting_ = presenting;
    auto style = adaptivePresentationStyle();
    bool sheet = style == ModalPresentationStyle::pageSheet || style == ModalPresentationStyle::formSheet;

    container_ = View::make(window->bounds());
    if (sheet)
        container_->setBackgroundColor(gfx::Color{0, 0, 0, 0.2});
    card_ = View::make();
    if (sheet || style == ModalPresentationStyle::popover) {
        // The card clips because the presented view fills it and would otherwise paint over the
        // rounded corners.
        card_->layer()->setCornerRadius(sheet ? 10 : 13);
        card_->setClipsToBounds(true);
    }
    if (sheet && !Device::current().isPad())
        card_->layer()->setMaskedCorners(minXMinYCorner | maxXMinYCorner);
    container_->addSubview(card_);
    window->addSubview(container_);
    placeCard();

    // The recognizers hang on views this object owns, so their actions hold it weakly; a strong
    // capture would close a cycle and keep it alive.
    std::weak_ptr<PresentationController> weak = std::static_pointer_cast<PresentationController>(shared_from_this());
    if (sheet) {
        auto swipe = std::make_shared<PanGestureRecognizer>();
        swipe->addAction([weak](GestureRecognizer& r) {
            if (auto self = weak.lock())
                self->handleSwipe(r);
        });
        card_->addGestureRecognizer(swipe);
    }
    if (style == ModalPresentationStyle::popover) {
        auto tap = std::make_shared<TapGestureRecognizer>();
        // The container also encloses the card, so this recognizer sees taps on the popover's own
        // content, which must still get its touches.
        tap->setCancelsTouchesInView(false);
        tap->addAction([weak](GestureRecognizer& r) {
            if (auto self = weak.lock())
                self->handleTapOutside(r);
        });
        container_->addGestureRecognizer(tap);
    }

    // The presented view loads here (viewDidLoad), after the presentation controller is in place.
    const auto& view = presented->view();
    view->setFrame(card_->bounds());
    card_->addSubview(view);
    view->setNeedsLayout();

    // Kept in a local that finish captures, so that the presenter's end call matches its begin
    // call. beingPresented_ is set before the transition begins, so viewWillAppear() can already
    // read it.
    bool hidesPresenter = shouldRemovePresentersView();
    presented->beingPresented_ = true;
    if (hidesPresenter)
        presenting->beginAppearanceTransition(false, animated);
    presented->beginAppearanceTransition(true, animated);

    auto finish = [weak, hidesPresenter, completion = std::move(completion)](bool) {
        auto self = weak.lock();
        if (!self)
            return;
        auto presented = self->presentedViewController();
        auto presenting = self->presentingViewController();
        // The presenter is hidden only now because it has to stay visible behind the card while
        // that slides in.
        if (hidesPresenter && presenting) {
            if (auto below = self->presentersWindowView())
                below->setHidden(true);
            presenting->endAppearanceTransition();
        }
        if (presented) {
            presented->beingPresented_ = false;
            presented->endAppearanceTransition();
        }
        // The completion comes last, when flags and appearance states are settled. Without
        // animation it runs before present() returns.
        if (completion)
            completion();
    };
    if (!animated)
        return finish(true);
    if (style == ModalPresentationStyle::popover) {
        card_->setAlpha(0);
        View::animate(
            transitionDuration, [card = card_] { card->setAlpha(1); }, finish);
    } else {
        // Starts the card just below the container's bottom edge: a card at y 44 in a container
        // 844 high is moved down by 800.
        card_->setTransform(
            gfx::AffineTransform::translation(0, container_->bounds().height() - card_->frame().minY()));
        View::animate(
            transitionDuration, [card = card_] { card->setTransform({}); }, finish);
    }
}

void PresentationController::dismiss(bool animated, std::function<void()> completion, bool byUser) {
    auto presented = presentedViewController();
    auto presenting = presentingViewController();
    if (!presented || !presenting || presented->beingDismissed_)
        return;
    bool showsPresenter = shouldRemovePresentersView();
    // Set before any callback runs: it turns a second dismiss() into a no-op and makes
    // ViewController::present() queue new requests.
    presented->beingDismissed_ = true;
    presented->beginAppearanceTransition(false, animated);
    // The presenter is shown again before the animation, as the leaving card uncovers it.
    if (showsPresenter) {
        if (auto below = presentersWindowView())
            below->setHidden(false);
        presenting->beginAppearanceTransition(true, animated);
    }
    // Strong references, unlike in present(): clearing presented_ below may drop the last other
    // owner of the presented controller, which in turn owns this object.
    auto self = std::static_pointer_cast<PresentationController>(shared_from_this());
    auto finish = [self, presented, presenting, showsPresenter, byUser, completion = std::move(completion)](bool) {
        if (self->container_)
            self->container_->removeFromSuperview();
        if (auto view = presented->viewIfLoaded())
            view->removeFromSuperview();
        if (presenting->presented_ == presented)
            presenting->presented_.reset();
        // The links and the flag are cleared before the end call, so viewDidDisappear() already
        // finds the controller free to be presented again.
        presented->presenting_.reset();
        presented->beingDismissed_ = false;
        presented->endAppearanceTransition();
        if (showsPresenter)
            presenting->endAppearanceTransition();
        if (byUser)
            if (auto d = self->delegate())
                d->presentationControllerDidDismiss(*self);
        // The presented controller keeps this object for its next presentation.
        self->container_.reset();
        self->card_.reset();
        // By now container_ is empty, so the completion may present the same controller again,
        // even in another style.
        if (completion)
            completion();
        // The list is moved out first, so a request queued by a callback doesn't change the list
        // being walked. If the completion has already started a presentation, the waiting ones
        // find the presenter busy and get only the warning.
        auto waiting = std::move(presenting->afterDismissal_);
        presenting->afterDismissal_.clear();
        for (auto& present : waiting)
            present();
    };
    if (!animated || !card_)
        return finish(true);
    if (adaptivePresentationStyle() == ModalPresentationStyle::popover) {
        View::animate(
            transitionDuration, [card = card_] { card->setAlpha(0); }, finish);
    } else {
        // Measured from the resting frame and not from the card's current place, since the new
        // transform replaces the swipe's. A card at y 44 dragged down by 300 still ends at a
        // translation of 800 in a container 844 high.
        double away = container_->bounds().height() - frameOfPresentedViewInContainerView().minY();
        View::animate(
            transitionDuration,
            [card = card_, away] { card->setTransform(gfx::AffineTransform::translation(0, away)); }, finish);
    }
}

// Modal in presentation wins without the delegate being asked; with no delegate the answer is yes.
bool PresentationController::userMayDismiss() {
    auto presented = presentedViewController();
    if (!presented || presented->isModalInPresentation())
        return false;
    auto d = delegate();
    return !d || d->presentationControllerShouldDismiss(*this);
}

void PresentationController::handleSwipe(GestureRecognizer& recognizer) {
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    if (!card_ || !container_)
        return;
    // Measured in the container, because the card itself moves with the finger. Upward movement
    // counts as zero, so the card never rises above its place.
    double dy = std::max(0.0, pan.translation(container_.get()).y);
    switch (pan.state()) {
    // Permission is asked once per swipe and kept until it ends, so the delegate isn't asked on
    // every move.
    case GestureRecognizer::State::began: swipeAllowed_ = userMayDismiss(); [[fallthrough]];
    case GestureRecognizer::State::changed:
        // A sheet that may not go only gives a little.
        card_->setTransform(gfx::AffineTransform::translation(0, swipeAllowed_ ? dy : dy * 0.2));
        break;
    case GestureRecognizer::State::ended: {
        // A card 800 high has to be pulled down more than about 267 points, unless the swipe ends
        // fast enough.
        bool farEnough = dy > card_->bounds().height() / 3 || pan.velocity(container_.get()).y > 1000;
        if (farEnough && swipeAllowed_) {
            if (auto d = delegate())
                d->presentationControllerWillDismiss(*this);
            dismiss(true, {}, true);
            return;
        }
        // An allowed swipe that went far enough has already returned. A refused one is reported
        // even after 5 points of downward drag, while an allowed but short one springs back
        // silently.
        if (farEnough || (!swipeAllowed_ && dy > 0))
            if (auto d = delegate(); d && !swipeAllowed_)
                d->presentationControllerDidAttemptToDismiss(*this);
        View::animate(0.25, [card = card_] { card->setTransform({}); });
        break;
    }
    default: card_->setTransform({}); break;
    }
}

void PresentationController::handleTapOutside(GestureRecognizer& recognizer) {
    // The card's frame and the tap location are both in container coordinates. An empty card_
    // means the popover has already gone.
    if (!card_ || card_->frame().contains(recognizer.location(container_.get())))
        return;
    if (!userMayDismiss()) {
        if (auto d = delegate())
            d->presentationControllerDidAttemptToDismiss(*this);
        return;
    }
    if (auto d = delegate())
        d->presentationControllerWillDismiss(*this);
    dismiss(true, {}, true);
}

} // namespace ui
