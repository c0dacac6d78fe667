#pragma once
// A navigation controller: a stack of controllers of which the top one shows, filling the
// navigation controller's view. Pushing slides the new top in from the right over the old one;
// popping slides the top away to the right. While the navigation controller is on screen the
// controllers that come and go hear the appearance calls in the platform's order:
//
//   push:  new.viewDidLoad, old.viewWillDisappear, new.viewWillAppear, (layout), old.viewDidDisappear, new.viewDidAppear
//   pop:   top.viewWillDisappear, below.viewWillAppear, (layout), top.viewDidDisappear, below.viewDidAppear
//
// This navigation controller draws no bar of its own: the screens carry their own buttons.
#include "platform/ui/controllers/ViewController.h"

namespace ui {

class NavigationController : public ViewController {
public:
    static constexpr double transitionDuration = 0.35;

    NavigationController() = default;
    [[nodiscard]] static std::shared_ptr<NavigationController> make(std::shared_ptr<ViewController> root = nullptr);

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return children(); }
    // Replaces the stack; the new top shows (without a transition when not animated).
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    // The controller presented over the stack, else the top one.
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Each gives what it took off the stack; popping never takes the root.
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                     bool animated);

    bool isNavigationBarHidden() const { return navigationBarHidden_; }
    void setNavigationBarHidden(bool hidden) { navigationBarHidden_ = hidden; }

    void loadView() override;
    void viewWillLayoutSubviews() override;
    std::vector<std::shared_ptr<ViewController>> visibleChildren() const override;

private:
    // Shows `to` in place of `from` once the stack holds what it should.
    void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                    bool forward, bool animated);
    std::vector<std::shared_ptr<ViewController>> popTo(size_t keep, bool animated);

    bool navigationBarHidden_ = false;
};

} // namespace ui
