#pragma once
// The application's name as people read it ("Velmira" for the bundle named "velmira"): the
// access prompt asks in its name, and new photos go into a folder of that name.
#include <string>

namespace photos {

std::string applicationDisplayName();

} // namespace photos
