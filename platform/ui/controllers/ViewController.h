#pragma once
// A view controller: the behaviour behind one screen. It owns its view, which it loads on first
// use (from its storyboard scene, or a plain view built in code) and then tells viewDidLoad(). It
// hears of its view's layout passes and of its appearance in the platform's order:
//
//     viewDidLoad, viewWillAppear, viewWillLayoutSubviews, viewDidLayoutSubviews, viewDidAppear
//     ... viewWillDisappear, viewDidDisappear
//
// Containers (the navigation controller, the window, presentations) drive appearance with
// beginAppearanceTransition() and endAppearanceTransition(); each call is made once per change,
// so a controller never hears "will appear" twice in a row. A controller that appears passes the
// calls on to its visible children.
//
// Presentation: present() shows another controller above this one (full screen, as a sheet, or
// as a popover on a tablet, see PresentationController) and dismiss() takes it away again; both
// may be animated and call their completion when the transition has ended. A presentation asked
// for while the current one is being dismissed follows when the dismissal has ended. Segues come from the
// storyboard: performSegue() creates the destination and hands it to prepareForSegue() before the
// destination's view loads or shows.
#include "platform/ui/gestures/Responder.h"
#include "platform/ui/views/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class NavigationController;
class PopoverPresentationController;
class PresentationController;
class Storyboard;
class StoryboardSegue;
class Window;

enum class ModalPresentationStyle {
    automatic,
    fullScreen,
    pageSheet,
    formSheet,
    currentContext,
    overFullScreen,
    overCurrentContext,
    popover,
};

class ViewController : public Responder {
public:
    ViewController();
    ~ViewController() override;
    [[nodiscard]] static std::shared_ptr<ViewController> make() { return std::make_shared<ViewController>(); }

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }
    static const EnumNames<ModalPresentationStyle>& presentationStyleNames();

    // The view, loaded on first use.
    const std::shared_ptr<View>& view();
    const std::shared_ptr<View>& viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { view(); }
    // Gives the controller a view (from loadView(), or from outside before it loads).
    void setView(std::shared_ptr<View> view);
    // Makes the view: from the storyboard scene when the controller came from one, else a plain
    // view. Classes that build their view in code override it and call setView().
    virtual void loadView();

    // The lifecycle calls.
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    enum class Appearance { disappeared, appearing, appeared, disappearing };
    Appearance appearance() const { return appearance_; }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    // The storyboard the controller was made from, and its scene's name there.
    std::shared_ptr<Storyboard> storyboard() const { return storyboard_; }
    const std::string& sceneName() const { return sceneName_; }
    void setStoryboard(std::shared_ptr<Storyboard> storyboard, std::string sceneName);

    // Segues. performSegue() runs a segue of this controller's scene: it throws a StoryboardError
    // when the scene has no segue with that identifier.
    void performSegue(const std::string& identifier, const std::shared_ptr<Object>& sender);
    // Asked before a segue that a control or a cell triggers; false cancels it.
    virtual bool shouldPerformSegue(const std::string& /*identifier*/, const std::shared_ptr<Object>& /*sender*/) {
        return true;
    }
    virtual void prepareForSegue(StoryboardSegue& /*segue*/, const std::shared_ptr<Object>& /*sender*/) {}
    // Whether this controller takes an unwind segue with the action; by default when it
    // responds to the action's selector.
    virtual bool canPerformUnwindSegueAction(const std::string& action, ViewController& from,
                                             const std::shared_ptr<Object>& sender);

    // Containment.
    std::shared_ptr<ViewController> parent() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    void addChild(std::shared_ptr<ViewController> child);
    void removeFromParent();
    // The nearest navigation controller among this controller and its parents.
    std::shared_ptr<NavigationController> navigationController() const;
    // The children that are on screen while this controller is (all of them by default).
    virtual std::vector<std::shared_ptr<ViewController>> visibleChildren() const { return children_; }

    // Presentation.
    ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { modalPresentationStyle_ = style; }
    // A sheet that the user may not swipe away.
    bool isModalInPresentation() const { return modalInPresentation_; }
    void setModalInPresentation(bool modal) { modalInPresentation_ = modal; }
    gfx::Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(gfx::Size size) { preferredContentSize_ = size; }

    void present(std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion = {});
    // Dismisses what this controller presents, or, when it presents nothing, itself.
    void dismiss(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    // The object that manages this controller's presentation; made on first use for the current
    // presentation style (a popover controller for the popover style).
    std::shared_ptr<PresentationController> presentationController();
    // The popover controller when the style is popover; nothing otherwise.
    std::shared_ptr<PopoverPresentationController> popoverPresentationController();

    // The window the view is in, if any.
    std::shared_ptr<Window> window() const;
    // This controller's topmost container (the one a presentation starts from).
    std::shared_ptr<ViewController> rootAncestor();

    std::shared_ptr<Responder> nextResponder() const override;

private:
    friend class PresentationController;
    friend class Storyboard;

    std::shared_ptr<ViewController> self() { return std::static_pointer_cast<ViewController>(shared_from_this()); }

    std::shared_ptr<View> view_;
    Appearance appearance_ = Appearance::disappeared;
    bool appearanceAnimated_ = false;
    std::string title_;
    std::shared_ptr<Storyboard> storyboard_;
    std::string sceneName_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;

    ModalPresentationStyle modalPresentationStyle_ = ModalPresentationStyle::automatic;
    bool modalInPresentation_ = false;
    gfx::Size preferredContentSize_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::shared_ptr<PresentationController> presentationController_;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    // Presentations asked for while this controller's presentation was being dismissed.
    std::vector<std::function<void()>> afterDismissal_;
};

} // namespace ui
