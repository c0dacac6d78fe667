/*
 * Keeps a root controller's view filling the window and turns finger input into touches for
 * gesture recognizers and views. sendTouches() handles each batch: it hit-tests new fingers,
 * updates known ones, then offers each phase to the recognizers before the views. What belongs to
 * one touch sequence, from the first finger down to the last one up, is kept in sequence_. After
 * each recognizer's turn settle() looks for a winner, which makes its rivals fail and may cancel
 * the views' touches. Root controllers get paired appearance calls when they are swapped in a
 * visible window or when makeKeyAndVisible() reveals it.
 */
#include "platform/ui/views/Window.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/controllers/PresentationController.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/application/WindowScene.h"

#include <algorithm>
#include <cmath>

namespace ui {

const ClassInfo& Window::staticClassInfo() {
    static const ClassInfo info("Window", &View::staticClassInfo());
    return info;
}

Window::Window() : Window(Screen::main().bounds()) {}

// A window starts hidden, so a root controller set before makeKeyAndVisible() gets its appearance
// calls there and not when it is set.
Window::Window(const gfx::Rect& frame) : View(frame) { setHidden(true); }

Window::~Window() = default;

std::shared_ptr<Window> Window::make(const std::shared_ptr<WindowScene>& scene) {
    auto window = std::make_shared<Window>(scene ? scene->screenBounds() : Screen::main().bounds());
    window->setWindowScene(scene);
    if (scene)
        scene->addWindow(window);
    return window;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == rootViewController_)
        return;
    auto old = rootViewController_;
    bool visible = !isHidden();
    if (old) {
        if (visible)
            old->beginAppearanceTransition(false, false);
        // Asking for the view only if loaded avoids creating one just to remove it, and a view
        // that has since moved to another superview is left there.
        if (auto view = old->viewIfLoaded(); view && view->superview().get() == this)
            view->removeFromSuperview();
    }
    rootViewController_ = std::move(controller);
    if (rootViewController_) {
        const auto& view = rootViewController_->view();
        view->setFrame(bounds());
        // Index 0 puts the root view behind the window's other subviews.
        insertSubview(view, 0);
        view->setNeedsLayout();
        if (visible)
            rootViewController_->beginAppearanceTransition(true, false);
    }
    // The two transitions overlap: the old controller begins to disappear, the new one begins to
    // appear, and only then does each end, in the same order.
    if (old && visible)
        old->endAppearanceTransition();
    if (rootViewController_ && visible)
        rootViewController_->endAppearanceTransition();
}

void Window::makeKeyAndVisible() {
    makeKey();
    // For a window already on screen only the key status changes; going on would announce the
    // appearance a second time.
    if (!isHidden())
        return;
    setHidden(false);
    if (rootViewController_) {
        rootViewController_->beginAppearanceTransition(true, false);
        rootViewController_->endAppearanceTransition();
    }
}

void Window::makeKey() { Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this())); }

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

void Window::setFrame(const gfx::Rect& frame) {
    View::setFrame(frame);
    // The root view and the presentations take their size from this window in layoutSubviews(), so
    // a new frame has to ask for that pass.
    setNeedsLayout();
}

void Window::layoutSubviews() {
    // The root view and every presentation fill the window; other views (a heads-up display,
    // say) keep the frames their owners gave them.
    if (!rootViewController_)
        return;
    if (auto view = rootViewController_->viewIfLoaded(); view && view->superview().get() == this)
        view->setFrame(bounds());
    for (auto c = rootViewController_->presentedViewController(); c; c = c->presentedViewController()) {
        auto presentation = c->presentationController();
        // The card is placed again only when the container's frame is out of date, so a layout
        // pass at an unchanged size does not disturb it.
        if (auto container = presentation->containerView(); container && container->frame() != bounds()) {
            container->setFrame(bounds());
            presentation->placeCard();
        }
    }
}

// Gives the count for a touch that starts now. After a double tap the last count is 2, so a touch
// within both limits gives 3 and one too late or too far away gives 1. A negative last time means
// there is no tap to repeat.
int Window::tapCount(gfx::Point location, double time) const {
    bool repeated = lastTap_.time >= 0 && time - lastTap_.time <= multipleTapInterval
                 && std::hypot(location.x - lastTap_.location.x, location.y - lastTap_.location.y)
                        <= multipleTapDistance;
    return repeated ? lastTap_.count + 1 : 1;
}

// Climbs from the hit view to the root, so the recognizers of the innermost view come first and
// are served first. A second finger on the same views adds no duplicates, and a null hit adds
// nothing.
void Window::collectRecognizers(const std::shared_ptr<View>& hit) {
    for (auto view = hit; view; view = view->superview())
        for (auto& recognizer : view->gestureRecognizers())
            if (recognizer->isEnabled()
                && std::find(sequence_.recognizers.begin(), sequence_.recognizers.end(), recognizer)
                       == sequence_.recognizers.end())
                sequence_.recognizers.push_back(recognizer);
}

void Window::deliverToRecognizers(Touch::Phase phase, const Touches& touches, const Event& event) {
    using State = GestureRecognizer::State;
    // The loop runs over a copy, so it stays valid if a handler changes the sequence's list.
    auto list = sequence_.recognizers;
    for (auto& recognizer : list) {
        State state = recognizer->state();
        // The state is read at each turn, so a recognizer that settle() has just failed on behalf
        // of an earlier one is already skipped. It stays out until the reset at the end of the
        // sequence.
        if (state == State::failed || state == State::cancelled || state == State::ended)
            continue;
        // A recognizer sees the touches that started in its view.
        Touches mine;
        auto view = recognizer->view();
        for (auto& touch : touches)
            if (auto hit = touch->view(); view && hit && hit->isDescendant(*view))
                mine.push_back(touch);
        if (mine.empty())
            continue;
        // settle() needs the states from before the call to tell a fresh win from a recognizer
        // that was already under way.
        auto before = recognizersStates();
        switch (phase) {
        case Touch::Phase::began: recognizer->touchesBegan(mine, event); break;
        case Touch::Phase::moved:
        case Touch::Phase::stationary: recognizer->touchesMoved(mine, event); break;
        case Touch::Phase::ended: recognizer->touchesEnded(mine, event); break;
        case Touch::Phase::cancelled: recognizer->touchesCancelled(mine, event); break;
        }
        settle(before, event);
    }
}

std::vector<GestureRecognizer::State> Window::recognizersStates() const {
    std::vector<GestureRecognizer::State> states;
    for (auto& r : sequence_.recognizers)
        states.push_back(r->state());
    return states;
}

void Window::settle(const std::vector<GestureRecognizer::State>& before, const Event& event) {
    using State = GestureRecognizer::State;
    for (size_t i = 0; i < sequence_.recognizers.size() && i < before.size(); ++i) {
        auto& winner = sequence_.recognizers[i];
        // Winning is the step out of possible into began or ended; a recognizer that had begun
        // earlier does not win again.
        bool won = before[i] == State::possible && (winner->state() == State::began || winner->state() == State::ended);
        if (!won)
            continue;
        // Consent from either side is enough for both to go on, and only recognizers still in
        // possible are failed.
        for (auto& other : sequence_.recognizers)
            if (other != winner && other->state() == State::possible && !winner->canRecognizeSimultaneously(*other)
                && !other->canRecognizeSimultaneously(*winner))
                other->fail();
        if (winner->cancelsTouchesInView() && !sequence_.viewsCancelled) {
            // This flag limits the cancellation to once per sequence and makes sendTouches()
            // withhold later touches from the views until the sequence is over.
            sequence_.viewsCancelled = true;
            Touches all;
            for (auto& [finger, touch] : sequence_.touches)
                all.push_back(touch);
            deliverToViews(Touch::Phase::cancelled, all, event);
        }
    }
}

void Window::deliverToViews(Touch::Phase phase, const Touches& touches, const Event& event) {
    // Each touched view gets its own touches in one call.
    std::vector<std::pair<std::shared_ptr<View>, Touches>> byView;
    for (auto& touch : touches) {
        auto view = touch->view();
        if (!view)
            continue;
        auto found = std::find_if(byView.begin(), byView.end(), [&](auto& e) { return e.first == view; });
        if (found == byView.end())
            byView.push_back({view, {touch}});
        else
            found->second.push_back(touch);
    }
    for (auto& [view, list] : byView) {
        switch (phase) {
        case Touch::Phase::began: view->touchesBegan(list, event); break;
        case Touch::Phase::moved:
        case Touch::Phase::stationary: view->touchesMoved(list, event); break;
        case Touch::Phase::ended: view->touchesEnded(list, event); break;
        case Touch::Phase::cancelled: view->touchesCancelled(list, event); break;
        }
    }
}

void Window::sendTouches(const std::vector<TouchInput>& inputs) {
    double now = foundation::Clock::now();
    auto self = std::static_pointer_cast<Window>(shared_from_this()); // a touch may close this window
    Touches began, moved, ended, cancelled;
    for (const TouchInput& input : inputs) {
        auto found = sequence_.touches.find(input.finger);
        if (input.phase == Touch::Phase::began) {
            if (found != sequence_.touches.end())
                continue; // that finger is already down
            // The view is chosen when the finger lands; later moves are not hit-tested again, so
            // the touch keeps its view even when it leaves it.
            auto hit = hitTest(input.location);
            // Only the first finger of a sequence can continue a run of taps; one that joins
            // others already down counts as 1.
            int taps = sequence_.touches.empty() ? tapCount(input.location, now) : 1;
            auto touch = std::make_shared<Touch>(input.location, hit, now, taps);
            sequence_.touches[input.finger] = touch;
            sequence_.starts[input.finger] = input.location;
            collectRecognizers(hit);
            began.push_back(touch);
            continue;
        }
        // A finger that did not begin in this sequence, or was already removed from it, is
        // ignored.
        if (found == sequence_.touches.end())
            continue;
        found->second->update(input.phase, input.location, now);
        (input.phase == Touch::Phase::ended       ? ended
         : input.phase == Touch::Phase::cancelled ? cancelled
                                                  : moved)
            .push_back(found->second);
    }
    // The event lists every finger of the sequence, including those without news in this batch.
    Event event{now, {}};
    for (auto& [finger, touch] : sequence_.touches)
        event.allTouches.push_back(touch);

    // The phases go out in this fixed order whatever the order of the inputs, so new touches are
    // announced before others end.
    for (auto [phase, list] : {std::pair{Touch::Phase::began, &began},
                               {Touch::Phase::moved, &moved},
                               {Touch::Phase::ended, &ended},
                               {Touch::Phase::cancelled, &cancelled}}) {
        if (list->empty())
            continue;
        deliverToRecognizers(phase, *list, event);
        // Tested after the recognizers have had their turn: if one of them has just cancelled the
        // views' touches, the views do not get this phase either.
        if (!sequence_.viewsCancelled)
            deliverToViews(phase, *list, event);
    }

    // A lifted finger that stayed in place is a tap that the next one may repeat.
    for (auto& [finger, touch] : sequence_.touches) {
        // Only a lone finger can make a tap; when the sequence holds two, the last tap is left as
        // it was.
        if (touch->phase() != Touch::Phase::ended || sequence_.touches.size() != 1)
            continue;
        gfx::Point start = sequence_.starts[finger], end = touch->location(nullptr);
        bool stayed = std::hypot(end.x - start.x, end.y - start.y) <= multipleTapDistance;
        // A finger that strayed too far clears the last tap, so the next touch counts from 1
        // again.
        lastTap_ = stayed ? LastTap{end, now, touch->tapCount()} : LastTap{};
    }
    // Lifted and cancelled touches are removed only now, because the event and the tap check above
    // still needed them.
    for (auto it = sequence_.touches.begin(); it != sequence_.touches.end();) {
        auto phase = it->second->phase();
        it = phase == Touch::Phase::ended || phase == Touch::Phase::cancelled ? sequence_.touches.erase(it)
                                                                              : std::next(it);
    }
    // Recognizers are reset only when no finger is left, so one that failed cannot start again
    // while another finger is down. Clearing the sequence also lets the next touches reach the
    // views again.
    if (sequence_.touches.empty()) {
        for (auto& recognizer : sequence_.recognizers)
            recognizer->reset();
        sequence_ = {};
    }
}

} // namespace ui
