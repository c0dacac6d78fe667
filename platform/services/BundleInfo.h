#pragma once
// What the services read about the application from its bundle's Info.json: the name shown to
// people ("displayName", else the bundle's name with a capital) and the explanation shown in
// the tracking prompt ("trackingUsageDescription", else a general one). Both are looked up in
// the user's language.
#include <string>

namespace services {

std::string applicationDisplayName();
std::string trackingUsageDescription();

} // namespace services
