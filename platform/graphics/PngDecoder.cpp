// PNG decoding with libpng. Every colour type comes out as grey, B G R unused or premultiplied
// B G R A: palettes and small bit depths are expanded, 16-bit samples scaled to 8, and a
// transparency chunk becomes alpha for grey and colour images alike. The library's warnings
// (unknown or slightly broken ancillary chunks) are dropped; its errors become the error.
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageDecoders.h"

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

namespace gfx::decoders {

namespace {

using Kind = ImageDecodeError::Kind;

// Everything the library's callbacks touch lives here, on the heap, so that nothing the jump
// back skips over needs destroying and no local changes behind the compiler's back.
struct Session {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::jmp_buf jump;
    std::span<const uint8_t> bytes;
    size_t position = 0;
    bool truncated = false;
    std::string message;
    std::unique_ptr<uint8_t[]> pixels;
    std::vector<png_bytep> rows;

    ~Session() {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

[[noreturn]] void stop(png_structp png, png_const_charp text) {
    auto& session = *static_cast<Session*>(png_get_error_ptr(png));
    session.message = text ? text : "";
    std::longjmp(session.jump, 1);
}

void quiet(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, size_t count) {
    auto& session = *static_cast<Session*>(png_get_io_ptr(png));
    if (count > session.bytes.size() - session.position) {
        session.truncated = true;
        png_error(png, "the file ends early");
    }
    std::memcpy(out, session.bytes.data() + session.position, count);
    session.position += count;
}

} // namespace

bool premultiply(uint8_t* pixels, int width, int height, size_t bytesPerRow) {
    bool opaque = true;
    for (int y = 0; y < height; ++y) {
        uint8_t* p = pixels + bytesPerRow * size_t(y);
        for (int x = 0; x < width; ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 255)
                continue;
            opaque = false;
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t((p[c] * a + 127) / 255);
        }
    }
    return opaque;
}

std::shared_ptr<const Bitmap> decodePNG(std::span<const uint8_t> bytes) {
    auto session = std::make_unique<Session>();
    session->bytes = bytes;
    if (setjmp(session->jump)) {
        if (session->truncated)
            throw ImageDecodeError(Kind::truncated, "The image file is truncated");
        throw ImageDecodeError(Kind::corrupt, "The image data could not be decoded (" + session->message + ")");
    }
    session->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, session.get(), stop, quiet);
    if (!session->png)
        throw ImageDecodeError(Kind::corrupt, "The image data could not be decoded (out of memory)");
    session->info = png_create_info_struct(session->png);
    if (!session->info)
        throw ImageDecodeError(Kind::corrupt, "The image data could not be decoded (out of memory)");
    png_structp png = session->png;
    png_infop info = session->info;
    png_set_read_fn(png, session.get(), readBytes);
    png_set_user_limits(png, Bitmap::maxDimension, Bitmap::maxDimension);
    png_read_info(png, info);

    const int colorType = png_get_color_type(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png); // palette to colour, grey below 8 bits to 8, transparency chunk to alpha
    png_set_scale_16(png);
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || transparency;
    const bool grey = !(colorType & PNG_COLOR_MASK_COLOR) && colorType != PNG_COLOR_TYPE_PALETTE && !alpha;
    if (!grey) {
        if (!(colorType & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(png);
        png_set_bgr(png);
        if (!alpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const int width = int(png_get_image_width(png, info)), height = int(png_get_image_height(png, info));
    const size_t bytesPerRow = size_t(width) * (grey ? 1 : 4);
    if (png_get_rowbytes(png, info) != bytesPerRow)
        png_error(png, "unexpected row layout");
    session->pixels.reset(new uint8_t[bytesPerRow * size_t(height)]);
    session->rows.resize(size_t(height));
    for (int y = 0; y < height; ++y)
        session->rows[size_t(y)] = session->pixels.get() + bytesPerRow * size_t(y);
    png_read_image(png, session->rows.data());
    png_read_end(png, nullptr);

    PixelLayout layout = grey ? PixelLayout::gray() : PixelLayout::bgrx();
    if (alpha && !premultiply(session->pixels.get(), width, height, bytesPerRow))
        layout = PixelLayout::bgra();
    std::shared_ptr<uint8_t[]> owner(std::move(session->pixels));
    return Bitmap::wrap(width, height, layout, std::shared_ptr<const uint8_t>(owner, owner.get()), bytesPerRow);
}

} // namespace gfx::decoders
