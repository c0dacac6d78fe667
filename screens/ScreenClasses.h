#pragma once
// Registers the classes that the main storyboard names: the kit's controls, the components, the
// enhancement screens and their controls, the splash, the settings and the tip screens. Safe to call more than once.
namespace velmira {

void registerScreenClasses();

} // namespace velmira
