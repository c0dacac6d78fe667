/*
 * Runs animation blocks and turns the changes made inside them into layer animations. animate()
 * keeps its block in a local variable and pushes it on a shared stack while the caller's function
 * runs, so that code reached from there finds it through current() and records its changes. Once
 * the function returns, commit() makes one animation for each recorded change. The completion and
 * the count of running animations must outlive the block, so they sit in a tracker that the
 * animations' stop handlers share.
 */
#include "platform/ui/views/ViewAnimation.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/layers/BasicAnimation.h"
#include "platform/ui/layers/Layer.h"

namespace ui {

struct ViewAnimation::Tracker {
    std::function<void(bool)> completion;
    int pending = 0;
    bool allFinished = true;

    void stopped(bool finished) {
        allFinished = allFinished && finished;
        // With two animations of which the first is replaced, stopped(false) leaves one pending
        // and stopped(true) then completes with false.
        if (--pending == 0)
            complete();
    }
    void complete() {
        // Emptying the completion before calling it means that it runs at most once.
        if (auto done = std::exchange(completion, nullptr))
            done(allFinished);
    }
};

namespace {
// The blocks being run, innermost last; a null entry turns animation off (performWithoutAnimation).
std::vector<ViewAnimation*>& blocks() {
    static std::vector<ViewAnimation*> stack;
    return stack;
}

MediaTimingFunction curveFor(unsigned options) {
    // The curve is a two-bit number, not two flags: linear (3) contains the bits of both ease-in
    // (1) and ease-out (2), so the field is compared whole.
    switch (options & (3u << 16)) {
    case animationCurveEaseIn: return MediaTimingFunction::named(MediaTimingFunction::Name::easeIn);
    case animationCurveEaseOut: return MediaTimingFunction::named(MediaTimingFunction::Name::easeOut);
    case animationCurveLinear: return MediaTimingFunction::named(MediaTimingFunction::Name::linear);
    default: return MediaTimingFunction::named(MediaTimingFunction::Name::easeInEaseOut);
    }
}
} // namespace

void ViewAnimation::animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                            std::function<void(bool)> completion) {
    ViewAnimation block;
    block.duration_ = duration;
    block.delay_ = std::max(0.0, delay);
    block.options_ = options;
    block.tracker_ = std::make_shared<Tracker>();
    block.tracker_->completion = std::move(completion);
    // Without a positive duration the entry is null: current() then reports no block, even inside
    // an outer animated one, and commit() finds no changes.
    blocks().push_back(duration > 0 ? &block : nullptr);
    if (animations)
        animations();
    blocks().pop_back();
    block.commit();
}

void ViewAnimation::performWithoutAnimation(const std::function<void()>& changes) {
    blocks().push_back(nullptr);
    changes();
    blocks().pop_back();
}

ViewAnimation* ViewAnimation::current() { return blocks().empty() ? nullptr : blocks().back(); }

void ViewAnimation::animate(Layer& layer, const std::string& keyPath, const Value& to) {
    // A property changed twice in one block moves once, from what was shown to the last value.
    for (Change& change : changes_) {
        if (change.layer.lock().get() == &layer && change.keyPath == keyPath) {
            change.to = to;
            return;
        }
    }
    // Reading the presentation lets a property caught halfway from 0 to 1 go on from 0.5 instead
    // of jumping.
    std::optional<Value> from = layer.presentation(foundation::Clock::now()).value(keyPath);
    auto self = std::static_pointer_cast<Layer>(layer.weak_from_this().lock());
    if (from && self)
        changes_.push_back({self, keyPath, *from, to});
}

void ViewAnimation::commit() {
    auto tracker = tracker_;
    // One start time for all changes keeps them in step.
    double begin = foundation::Clock::now() + delay_;
    for (Change& change : changes_) {
        auto layer = change.layer.lock();
        if (!layer)
            continue;
        auto animation = BasicAnimation::make(change.keyPath);
        animation->fromValue = change.from;
        animation->toValue = change.to;
        animation->duration = duration_;
        animation->beginTime = begin;
        animation->timingFunction = curveFor(options_);
        // While delayed, the old value stays on screen although the model has the new one.
        if (delay_ > 0)
            animation->fillMode = FillMode::backwards;
        if (options_ & animationRepeat)
            animation->repeatCount = Animation::infinity;
        animation->autoreverses = (options_ & animationAutoreverse) != 0;
        animation->blocksUserInteraction = !(options_ & animationAllowUserInteraction);
        ++tracker->pending;
        animation->didStop = [tracker](bool finished) { tracker->stopped(finished); };
        layer->addAnimation(animation, change.keyPath);
    }
    // With nothing pending no stop handler will ever fire, so the completion is posted here and
    // runs after animate() has returned.
    if (tracker->pending == 0 && tracker->completion)
        foundation::RunLoop::main().post([tracker] { tracker->complete(); });
}

} // namespace ui
