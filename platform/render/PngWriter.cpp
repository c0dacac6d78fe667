/*
 * Encodes a bitmap to PNG in memory and hands the finished bytes to an atomic file write, turning
 * a failure of either step into an exception.
 */
#include "platform/render/PngWriter.h"

#include "platform/foundation/FileManager.h"
#include "platform/graphics/ImageCodec.h"

#include <stdexcept>
#include <string_view>
#include <system_error>

namespace render {

void PngWriter::write(const gfx::Bitmap& bitmap, const std::filesystem::path& path) {
    // The codec's PNG, as the platform image's pngData() gives it.
    const std::vector<uint8_t> png = gfx::ImageCodec::encodePNG(bitmap);
    // No bytes means the encoder failed; stopping here keeps an empty file from replacing the one
    // at the path.
    if (png.empty())
        throw std::runtime_error("cannot write " + path.string() + ": the bitmap cannot be encoded as PNG");
    std::error_code error;
    const std::string_view contents(reinterpret_cast<const char*>(png.data()), png.size());
    if (!foundation::FileManager::defaultManager().writeAtomically(path, contents, &error))
        throw std::runtime_error("cannot write " + path.string() + ": " + error.message());
}

} // namespace render
