#pragma once
// Registers the classes of the main storyboard that the screens bring: the kit's controls, the
// components, the enhancement screens and their controls, and the tip screen. Safe to call more
// than once.
namespace velmira {

void registerScreenClasses();

} // namespace velmira
