#pragma once
// Animating views: changes made to views inside animate()'s block become layer animations from
// what was shown to the new value, with the block's duration, delay and curve; the models take
// the new values at once. The completion runs on the main run loop when every animation of the
// block has stopped, with finished = false when one of them was replaced or removed before its
// end. A block that animates nothing completes on the next turn of the run loop.
#include "platform/ui/objects/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Layer;

enum AnimationOptions : unsigned {
    animationAllowUserInteraction = 1u << 1,
    animationBeginFromCurrentState = 1u << 2,
    animationRepeat = 1u << 3,
    animationAutoreverse = 1u << 4,
    animationCurveEaseInOut = 0,
    animationCurveEaseIn = 1u << 16,
    animationCurveEaseOut = 2u << 16,
    animationCurveLinear = 3u << 16,
};

class ViewAnimation {
public:
    static void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion);
    static void performWithoutAnimation(const std::function<void()>& changes);

    // The block being run by animate(), if any (for views' setters).
    static ViewAnimation* current();
    // Animates a property of a layer from what it shows now to `to` (called before the model
    // changes).
    void animate(Layer& layer, const std::string& keyPath, const Value& to);

private:
    struct Tracker;
    struct Change {
        std::weak_ptr<Layer> layer;
        std::string keyPath;
        Value from;
        Value to;
    };
    void commit();

    std::vector<Change> changes_;
    double duration_ = 0;
    double delay_ = 0;
    unsigned options_ = 0;
    std::shared_ptr<Tracker> tracker_;
};

} // namespace ui
