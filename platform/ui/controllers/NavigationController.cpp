/*
 * Keeps a stack of child controllers, the last child being the top, and swaps views when the top
 * changes. Pushing, popping and replacing all work the same way: remember the old top, change the
 * children, then let transition() swap the views, send the appearance calls and run the slide.
 * Until the navigation controller's own view is loaded only the children change, and loadView()
 * later adds whichever controller is on top.
 */
#include "platform/ui/controllers/NavigationController.h"

#include "platform/ui/views/Screen.h"

#include <algorithm>

namespace ui {

const ClassInfo& NavigationController::staticClassInfo() {
    // The property is added before the static is set, so no caller gets the description without
    // it.
    static const ClassInfo info = [] {
        ClassInfo c("NavigationController", &ViewController::staticClassInfo());
        c.property<NavigationController>("navigationBarHidden", &NavigationController::isNavigationBarHidden,
                                         &NavigationController::setNavigationBarHidden);
        return c;
    }();
    return info;
}

std::shared_ptr<NavigationController> NavigationController::make(std::shared_ptr<ViewController> root) {
    auto navigation = std::make_shared<NavigationController>();
    if (root)
        navigation->setViewControllers({std::move(root)});
    return navigation;
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return children().empty() ? nullptr : children().back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController())
        return presented;
    return topViewController();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::visibleChildren() const {
    auto top = topViewController();
    // An empty stack gives an empty list, not a list with a null in it.
    return top ? std::vector{top} : std::vector<std::shared_ptr<ViewController>>{};
}

void NavigationController::loadView() {
    setView(View::make(Screen::main().bounds()));
    if (auto top = topViewController()) {
        top->view()->setFrame(view()->bounds());
        view()->addSubview(top->view());
    }
}

void NavigationController::viewWillLayoutSubviews() {
    // A top view that still carries a slide's transform is left alone; its frame is set only when
    // the transform is identity.
    if (auto top = topViewController(); top && top->isViewLoaded() && top->viewIfLoaded()->transform().isIdentity())
        top->viewIfLoaded()->setFrame(viewIfLoaded()->bounds());
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, bool forward, bool animated) {
    // The children have already changed by now. Without a loaded view there is nothing to swap,
    // and the same top needs no appearance calls.
    if (!isViewLoaded() || from == to)
        return;
    const auto& container = view();
    if (to) {
        const auto& toView = to->view();
        toView->setFrame(container->bounds());
        // When popping, the old top has to stay above the revealed view so that it can slide off
        // it.
        if (from && from->viewIfLoaded() && !forward)
            container->insertSubviewBelow(toView, from->viewIfLoaded().get());
        else
            container->addSubview(toView);
        toView->setNeedsLayout();
    }
    bool onScreen = appearance() == Appearance::appeared;
    // Holds both controllers, so a popped one lives until its slide ends. onScreen is read once
    // beforehand, so that each begin call sent for it gets its end call even if the container's
    // appearance changes meanwhile.
    auto finish = [from, to, onScreen, container](bool) {
        // The old view is removed only if it is still in this container; it may have been put
        // elsewhere during the slide.
        if (from && from->viewIfLoaded() && from->viewIfLoaded()->superview() == container) {
            from->viewIfLoaded()->setTransform({});
            from->viewIfLoaded()->removeFromSuperview();
        }
        if (to)
            to->viewIfLoaded()->setTransform({});
        if (onScreen) {
            if (from)
                from->endAppearanceTransition();
            if (to)
                to->endAppearanceTransition();
        }
    };
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    } else if (appearance() == Appearance::appearing) {
        // The stack changes while this container is coming on screen (a presentation above it is
        // going away): the old top leaves at once, the new one appears with the container.
        if (from) {
            from->beginAppearanceTransition(false, false);
            from->endAppearanceTransition();
        }
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    // A slide needs both views and a container on screen; otherwise the swap is finished at once.
    if (!animated || !onScreen || !from || !to)
        return finish(true);
    double width = container->bounds().width();
    auto fromView = from->view();
    auto toView = to->view();
    // The lower view moves a third as far as the upper one. At a width of 390, a push brings the
    // new view from 390 to 0 while the old one goes to -130; a pop runs the same way back.
    toView->setTransform(gfx::AffineTransform::translation(forward ? width : -width / 3, 0));
    View::animate(
        transitionDuration,
        [=] {
            toView->setTransform({});
            fromView->setTransform(gfx::AffineTransform::translation(forward ? -width / 3 : width, 0));
        },
        finish);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    if (!controller || controller->parent().get() == this)
        return;
    // Read before addChild(), after which the top is the new controller.
    auto from = topViewController();
    addChild(controller);
    transition(from, controller, true, animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popTo(size_t keep, bool animated) {
    std::vector<std::shared_ptr<ViewController>> taken;
    // keep is how many controllers stay, counted from the root. Keeping none, or as many as there
    // are, changes nothing.
    if (keep == 0 || keep >= children().size())
        return taken;
    auto from = topViewController();
    // Copied before the children change, from the lowest to the old top. With four controllers and
    // keep 1, the upper three are taken.
    taken.assign(children().begin() + static_cast<long>(keep), children().end());
    for (auto& c : taken)
        c->removeFromParent();
    // Controllers under the top that leave never showed; only the top hears of it.
    for (auto& c : taken)
        if (c != from && c->viewIfLoaded())
            c->viewIfLoaded()->removeFromSuperview();
    transition(from, topViewController(), false, animated);
    return taken;
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    // With three controllers this keeps two. With one it keeps 0, and on an empty stack the
    // unsigned subtraction wraps to a huge number; popTo() takes nothing in either case.
    auto taken = popTo(children().size() - 1, animated);
    return taken.empty() ? nullptr : taken.front();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    return popTo(1, animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    auto found = std::find(children().begin(), children().end(), controller);
    if (found == children().end())
        return {};
    // The controller itself stays: at index 1 of four, keep is 2 and two are taken. If it is
    // already the top, nothing is.
    return popTo(static_cast<size_t>(found - children().begin()) + 1, animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    auto from = topViewController();
    // Loops over a copy, because removeFromParent() changes the list of children.
    for (auto& c : std::vector(children())) {
        c->removeFromParent();
        bool stays = std::find(controllers.begin(), controllers.end(), c) != controllers.end();
        // The old top's view is left for transition(), which may still slide it out.
        if (!stays && c != from && c->viewIfLoaded())
            c->viewIfLoaded()->removeFromSuperview();
    }
    for (auto& c : controllers)
        addChild(c);
    transition(from, topViewController(), true, animated);
}

} // namespace ui
