/*
 * Loads a controller's view on demand, pairs its appearance calls, keeps the parent and child
 * links and starts and ends presentations. A presentation hangs on the topmost container:
 * rootAncestor() finds it, its presented_ owns the shown controller, and the link back is weak.
 * appearance_ is a small state machine that filters repeated begin and end calls. Controllers have
 * to be owned by a shared_ptr before setView(), addChild() or present() is used, because these
 * call self().
 */
#include "platform/ui/controllers/ViewController.h"

#include "platform/foundation/Console.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/PopoverPresentationController.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/scenes/Storyboard.h"
#include "platform/ui/views/Window.h"

#include <algorithm>

namespace ui {

const EnumNames<ModalPresentationStyle>& ViewController::presentationStyleNames() {
    static const EnumNames<ModalPresentationStyle> names = {
        {ModalPresentationStyle::automatic, "automatic"},
        {ModalPresentationStyle::fullScreen, "fullScreen"},
        {ModalPresentationStyle::pageSheet, "pageSheet"},
        {ModalPresentationStyle::formSheet, "formSheet"},
        {ModalPresentationStyle::currentContext, "currentContext"},
        {ModalPresentationStyle::overFullScreen, "overFullScreen"},
        {ModalPresentationStyle::overCurrentContext, "overCurrentContext"},
        {ModalPresentationStyle::popover, "popover"}};
    return names;
}

const ClassInfo& ViewController::staticClassInfo() {
    static const ClassInfo info = [] {
        ClassInfo c("ViewController", &Responder::staticClassInfo());
        c.property<ViewController>("title", &ViewController::title, &ViewController::setTitle)
            .enumProperty<ViewController>("modalPresentationStyle", presentationStyleNames(),
                                          &ViewController::modalPresentationStyle,
                                          &ViewController::setModalPresentationStyle)
            .property<ViewController>("modalInPresentation", &ViewController::isModalInPresentation,
                                      &ViewController::setModalInPresentation)
            .property<ViewController>("preferredContentSize", &ViewController::preferredContentSize,
                                      &ViewController::setPreferredContentSize);
        return c;
    }();
    return info;
}

ViewController::ViewController() = default;

// Others may still hold the view, so the layout callback is taken off it.
ViewController::~ViewController() {
    if (view_)
        view_->setLayoutObserver({});
}

// view_ is set before viewDidLoad() runs, so calling view() there doesn't load again. An override
// of loadView() must not call view() before setView(), as that would enter loadView() again
// without end.
const std::shared_ptr<View>& ViewController::view() {
    if (!view_) {
        loadView();
        if (!view_)
            setView(View::make(Screen::main().bounds()));
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ == view)
        return;
    // A replaced view must stop reporting its layout passes to this controller.
    if (view_) {
        view_->setLayoutObserver({});
        view_->setOwner({});
    }
    view_ = std::move(view);
    if (!view_)
        return;
    // The controller owns the view and the view keeps the observer, so a strong capture would be a
    // cycle.
    std::weak_ptr<ViewController> weak = self();
    view_->setOwner(std::static_pointer_cast<Responder>(self()));
    view_->setLayoutObserver([weak](bool didLayout) {
        if (auto controller = weak.lock())
            didLayout ? controller->viewDidLayoutSubviews() : controller->viewWillLayoutSubviews();
    });
}

// Without a storyboard this leaves view_ empty, and view() then makes a plain one.
void ViewController::loadView() {
    if (storyboard_)
        setView(storyboard_->loadView(*this));
}

void ViewController::setStoryboard(std::shared_ptr<Storyboard> storyboard, std::string sceneName) {
    storyboard_ = std::move(storyboard);
    sceneName_ = std::move(sceneName);
}

// Only a repeat in the same direction is dropped. A reversal halfway is accepted: an appearing
// controller told to disappear hears viewWillDisappear() without ever hearing viewDidAppear() for
// that round.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        if (appearance_ == Appearance::appeared || appearance_ == Appearance::appearing)
            return;
        // The state changes before the callbacks, so a nested call in the same direction returns
        // at once. Loading comes before viewWillAppear() so that viewDidLoad() is heard first.
        appearance_ = Appearance::appearing;
        appearanceAnimated_ = animated;
        loadViewIfNeeded();
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::disappeared || appearance_ == Appearance::disappearing)
            return;
        appearance_ = Appearance::disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // The parent hears before its children. visibleChildren() returns a copy, so a callback may
    // add or remove children during the loop.
    for (auto& child : visibleChildren())
        child->beginAppearanceTransition(appearing, animated);
}

// The animated flag is the one remembered from the begin call. An end call without a begin stops
// here and doesn't reach the children.
void ViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::appearing) {
        // The view is laid out before it has appeared.
        if (auto w = window())
            w->layoutIfNeeded();
        appearance_ = Appearance::appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::disappearing) {
        appearance_ = Appearance::disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (auto& child : visibleChildren())
        child->endAppearanceTransition();
}

void ViewController::performSegue(const std::string& identifier, const std::shared_ptr<Object>& sender) {
    if (!storyboard_)
        throw StoryboardError(className() + " has no segue with identifier \"" + identifier
                              + "\": it was not made from a storyboard");
    storyboard_->performSegue(*this, identifier, sender);
}

bool ViewController::canPerformUnwindSegueAction(const std::string& action, ViewController&,
                                                 const std::shared_ptr<Object>&) {
    return respondsTo(action);
}

void ViewController::addChild(std::shared_ptr<ViewController> child) {
    if (!child || child.get() == this)
        return;
    // Leaving the old parent first keeps a controller in one list at a time; adding a child again
    // to the same parent moves it to the end. The by-value argument keeps the child alive in
    // between.
    child->removeFromParent();
    child->parent_ = self();
    children_.push_back(std::move(child));
}

void ViewController::removeFromParent() {
    auto parent = parent_.lock();
    parent_.reset();
    // The parent's list may hold the last reference to this controller, so nothing may touch its
    // members after the erase.
    if (parent)
        std::erase_if(parent->children_, [&](auto& c) { return c.get() == this; });
}

// The search starts at the parent, so a navigation controller doesn't find itself.
std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto p = parent(); p; p = p->parent())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p))
            return nav;
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::rootAncestor() {
    auto top = self();
    while (auto p = top->parent())
        top = p;
    return top;
}

// Empty while the view isn't loaded or its topmost view is not a window.
std::shared_ptr<Window> ViewController::window() const {
    return view_ ? std::dynamic_pointer_cast<Window>(view_->rootView()) : nullptr;
}

std::shared_ptr<Responder> ViewController::nextResponder() const { return view_ ? view_->superview() : nullptr; }

std::shared_ptr<PresentationController> ViewController::presentationController() {
    // Resolved as in the PresentationController constructor; otherwise the comparison below would
    // differ on each call and replace the object.
    ModalPresentationStyle wanted = modalPresentationStyle_ == ModalPresentationStyle::automatic
                                      ? ModalPresentationStyle::pageSheet
                                      : modalPresentationStyle_;
    // While a container exists the object is running a presentation and is kept even if the style
    // has changed. Otherwise a new style replaces it, and with it any delegate or source view set
    // on it, so the style has to be set first.
    bool inUse = presentationController_ && presentationController_->containerView();
    if (!inUse && (!presentationController_ || presentationController_->presentationStyle() != wanted)) {
        if (wanted == ModalPresentationStyle::popover)
            presentationController_ = std::make_shared<PopoverPresentationController>(self(), wanted);
        else
            presentationController_ = std::make_shared<PresentationController>(self(), wanted);
    }
    return presentationController_;
}

std::shared_ptr<PopoverPresentationController> ViewController::popoverPresentationController() {
    if (modalPresentationStyle_ != ModalPresentationStyle::popover)
        return nullptr;
    return std::dynamic_pointer_cast<PopoverPresentationController>(presentationController());
}

void ViewController::present(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion) {
    if (!controller)
        return;
    auto presenter = rootAncestor();
    // This test has to come before the next one, because presented_ stays set until the dismissal
    // has ended.
    if (presenter->presented_ && presenter->presented_->isBeingDismissed()) {
        // Asked for while the current presentation is going away: it follows once that has gone.
        std::weak_ptr<ViewController> weak = self();
        // The waiting request owns the controller to show but not the caller. It goes through
        // present() again, so all checks are made against the state at that time.
        presenter->afterDismissal_.push_back([weak, controller, animated, completion = std::move(completion)] {
            if (auto me = weak.lock())
                me->present(controller, animated, completion);
        });
        return;
    }
    if (presenter->presented_) {
        foundation::Console::print("Warning: attempt to present " + controller->className() + " on "
                                   + presenter->className() + " which is already presenting "
                                   + presenter->presented_->className());
        return;
    }
    if (controller->presentingViewController() || controller->parent()) {
        foundation::Console::print("Warning: " + controller->className()
                                   + " is already on screen and cannot be presented");
        return;
    }
    if (!presenter->window()) {
        foundation::Console::print("Warning: attempt to present " + controller->className() + " on "
                                   + presenter->className() + " whose view is not in a window");
        return;
    }
    // Both links are set before the transition starts, so the callbacks it makes can already
    // follow them.
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    controller->presentationController()->present(presenter, animated, std::move(completion));
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
    auto root = rootAncestor();
    // With A presenting B and B presenting C, A's dismiss() takes B as its target and B's takes C.
    // C presents nothing, so it goes to its presenter B and is dismissed itself.
    auto presenter = root->presented_ ? root : root->presentingViewController();
    if (!presenter || !presenter->presented_)
        return;
    // Whatever the presented controller presents in turn goes first, at once.
    std::vector<std::shared_ptr<ViewController>> above;
    for (auto c = presenter->presented_->presented_; c; c = c->presented_)
        above.push_back(c);
    // Topmost first and without animation, so each dismissal has ended before the one below it
    // starts. With A, B, C and D stacked, A's call removes D, then C, then B with the requested
    // animation. The vector keeps the controllers alive while their links are cut.
    for (auto it = above.rbegin(); it != above.rend(); ++it)
        if (auto pc = (*it)->presentationController_)
            pc->dismiss(false, {});
    // Only this last dismissal carries the caller's completion, so it runs once for the whole
    // stack.
    presenter->presented_->presentationController_->dismiss(animated, std::move(completion));
}

} // namespace ui
