#pragma once
// Registers the classes that the main storyboard names: the kit's controls, the enhancement
// screens and their controls, and the tip screen. Safe to call more than once.
void registerScreenClasses();
