#pragma once
// The notification the platform posts after the device turned (the desktop window's shape
// changed between portrait and landscape); it carries no user info.
namespace ui {

inline constexpr const char* deviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

} // namespace ui
