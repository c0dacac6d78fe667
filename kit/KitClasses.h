#pragma once
// Makes the interface kit's controls known to scene files by their class names.
void registerKitClasses();
