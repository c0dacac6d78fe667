/*
 * Copies a group together with its children, and plays the children on the group's own time.
 */
#include "platform/ui/layers/AnimationGroup.h"

namespace ui {

std::shared_ptr<Animation> AnimationGroup::copy() const {
    auto group = std::make_shared<AnimationGroup>(*this);
    // Copying the group copies only pointers, so without this both groups would share their
    // children.
    for (auto& child : group->animations)
        child = child->copy();
    return group;
}

void AnimationGroup::apply(LayerState& state, double parentTime, double inheritedDuration) const {
    double simple = simpleDuration(inheritedDuration);
    std::optional<double> time = localTime(parentTime, simple);
    if (!time)
        return;
    // Children apply in order, so a later one sees what earlier ones wrote.
    for (const auto& child : animations)
        child->apply(state, *time, simple);
}

} // namespace ui
