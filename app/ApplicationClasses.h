#pragma once
// Registers every class the application names by text: the delegates that the process entry and
// the scene manifest name, and every class of the main storyboard (registerScreenClasses). Safe to call more than once.
namespace velmira {

void registerApplicationClasses();

} // namespace velmira
