#pragma once

namespace velmira {

// Makes the interface kit's controls known to scene files by their class names.
void registerKitClasses();

} // namespace velmira
