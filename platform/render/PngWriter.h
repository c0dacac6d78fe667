#pragma once
// Writes bitmaps as PNG files: screenshots and test renders. The PNG is the codec's
// (gfx::ImageCodec::encodePNG, straight alpha) and the file appears whole or not at all
// (foundation::FileManager::writeAtomically).
#include "platform/graphics/Bitmap.h"

#include <filesystem>
#include <string>

namespace render {

class PngWriter {
public:
    // Throws std::runtime_error naming the file and the reason when it cannot be written.
    static void write(const gfx::Bitmap& bitmap, const std::filesystem::path& path);
};

} // namespace render
