#pragma once
// Animations that run together on the group's own time line: each child's begin time counts from
// the group's start, a child without a duration lasts as long as the group, and nothing of a child
// shows outside the group's active time. The group's timing function shapes the time its
// children see.
#include "platform/ui/layers/Animation.h"

#include <vector>

namespace ui {

class AnimationGroup : public Animation {
public:
    [[nodiscard]] static std::shared_ptr<AnimationGroup> make() { return std::make_shared<AnimationGroup>(); }

    std::vector<std::shared_ptr<Animation>> animations;

    std::shared_ptr<Animation> copy() const override;
    void apply(LayerState& state, double parentTime, double inheritedDuration) const override;
};

} // namespace ui
