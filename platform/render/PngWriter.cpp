#include "platform/render/PngWriter.h"

#include "platform/graphics/CairoBridge.h"

#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace render {

void PngWriter::write(const gfx::Bitmap& bitmap, const std::filesystem::path& path) {
    // The bridge shares pixels with a shared bitmap; here the caller keeps the bitmap alive.
    std::shared_ptr<const gfx::Bitmap> borrowed(&bitmap, [](const gfx::Bitmap*) {});
    cairo_surface_t* surface = gfx::cairo::surfaceFor(borrowed);
    std::filesystem::path partial = path;
    partial += ".partial-" + std::to_string(::getpid());
    cairo_status_t status = cairo_surface_write_to_png(surface, partial.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw std::runtime_error("cannot write " + path.string() + ": " + cairo_status_to_string(status));
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::filesystem::remove(partial, error);
        throw std::runtime_error("cannot write " + path.string() + ": " + error.message());
    }
}

} // namespace render
