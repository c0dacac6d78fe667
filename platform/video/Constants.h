#pragma once
// The video module's constants under the platform's own names, all in one place: pixel formats,
// status codes, creation-attribute keys and lock flags of pixel buffers, and the buffer
// operations' error codes and flags. The application spells them this way.
#include <cstdint>
#include <string>

namespace video {

using OSType = uint32_t;
using CVReturn = int32_t;
using ImageError = long;

constexpr OSType fourCharacterCode(const char (&code)[5]) {
    return OSType(uint8_t(code[0])) << 24 | OSType(uint8_t(code[1])) << 16 | OSType(uint8_t(code[2])) << 8
         | OSType(uint8_t(code[3]));
}

// Pixel formats.
inline constexpr OSType kCVPixelFormatType_32ARGB = 32;
inline constexpr OSType kCVPixelFormatType_32BGRA = fourCharacterCode("BGRA");
inline constexpr OSType kCVPixelFormatType_OneComponent8 = fourCharacterCode("L008");
// Two planes: luma (one byte per pixel), then interleaved Cb, Cr at half width and height.
inline constexpr OSType kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange = fourCharacterCode("420v");

// Pixel-buffer statuses.
inline constexpr CVReturn kCVReturnSuccess = 0;
inline constexpr CVReturn kCVReturnError = -6660;
inline constexpr CVReturn kCVReturnInvalidArgument = -6661;
inline constexpr CVReturn kCVReturnAllocationFailed = -6662;
inline constexpr CVReturn kCVReturnInvalidPixelFormat = -6680;
inline constexpr CVReturn kCVReturnInvalidSize = -6681;

// Attribute keys that creation accepts and keeps.
inline const std::string kCVPixelBufferCGImageCompatibilityKey = "CGImageCompatibility";
inline const std::string kCVPixelBufferCGBitmapContextCompatibilityKey = "CGBitmapContextCompatibility";
inline const std::string kCVPixelBufferMetalCompatibilityKey = "MetalCompatibility";
inline const std::string kCVPixelBufferOpenGLCompatibilityKey = "OpenGLCompatibility";
inline const std::string kCVPixelBufferIOSurfacePropertiesKey = "IOSurfaceProperties";
inline const std::string kCVPixelBufferIOSurfaceOpenGLESTextureCompatibilityKey =
    "IOSurfaceOpenGLESTextureCompatibility";
inline const std::string kCVPixelBufferIOSurfaceOpenGLESFBOCompatibilityKey = "IOSurfaceOpenGLESFBOCompatibility";
inline const std::string kCVPixelBufferIOSurfaceCoreAnimationCompatibilityKey = "IOSurfaceCoreAnimationCompatibility";

// Lock flags.
enum class LockFlags : uint32_t { none = 0, readOnly = 1 };

// Buffer-operation errors and flags.
inline constexpr ImageError kvImageNoError = 0;
inline constexpr ImageError kvImageRoiLargerThanInputBuffer = -21766;
inline constexpr ImageError kvImageMemoryAllocationError = -21771;
inline constexpr ImageError kvImageNullPointerArgument = -21772;
inline constexpr ImageError kvImageInvalidParameter = -21773;
inline constexpr ImageError kvImageBufferSizeMismatch = -21774;
inline constexpr ImageError kvImageUnknownFlagsBit = -21775;
inline constexpr uint32_t kvImageNoFlags = 0;

} // namespace video
