#pragma once
// Makes the components' views known to scene files by their class names: "SegmentedControl",
// "LoadingButton", "StyledButton", "AnimatableView".
namespace components {

void registerComponentClasses();

} // namespace components
