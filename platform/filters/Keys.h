#pragma once
// The keys of filter inputs, with the platform's own texts.
#include <string_view>

namespace filters {

inline constexpr std::string_view kCIInputImageKey = "inputImage";
inline constexpr std::string_view kCIInputBackgroundImageKey = "inputBackgroundImage";
inline constexpr std::string_view kCIInputRadiusKey = "inputRadius";
inline constexpr std::string_view kCIInputIntensityKey = "inputIntensity";
inline constexpr std::string_view kCIInputSaturationKey = "inputSaturation";
inline constexpr std::string_view kCIInputBrightnessKey = "inputBrightness";
inline constexpr std::string_view kCIInputContrastKey = "inputContrast";

} // namespace filters
