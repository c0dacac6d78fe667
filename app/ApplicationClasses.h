#pragma once
// Registers every class the application names by text: the delegates that the process entry and
// the scene manifest name, the splash and settings screens, and the rest of the main storyboard's
// classes (registerScreenClasses). Safe to call more than once.
namespace velmira {

void registerApplicationClasses();

} // namespace velmira
