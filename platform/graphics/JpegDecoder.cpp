// JPEG decoding with libjpeg. The library reports a file that ends early only as a warning and
// then fills the rest of the picture with grey; here that warning ends the decoding, so such a
// file is refused instead of shown half grey. Its other warnings (stray bytes between segments
// and the like) leave a usable picture and are dropped.
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageDecoders.h"

#include <csetjmp>
#include <cstdio>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

namespace gfx::decoders {

namespace {

using Kind = ImageDecodeError::Kind;

// Everything the library's callbacks touch lives here, on the heap, so that nothing the
// jump back skips over needs destroying and no local changes behind the compiler's back.
struct Session {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump;
    bool created = false;
    bool truncated = false;
    char message[JMSG_LENGTH_MAX] = {};
    std::unique_ptr<uint8_t[]> pixels;
    std::unique_ptr<uint8_t[]> row;

    ~Session() {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

Session& sessionOf(j_common_ptr info) { return *static_cast<Session*>(info->client_data); }

[[noreturn]] void stop(j_common_ptr info) {
    Session& session = sessionOf(info);
    (*info->err->format_message)(info, session.message);
    if (info->err->msg_code == JERR_INPUT_EOF || info->err->msg_code == JERR_INPUT_EMPTY)
        session.truncated = true;
    std::longjmp(session.jump, 1);
}

void message(j_common_ptr info, int level) {
    // Level -1 is a warning; higher levels are trace messages, never shown.
    if (level >= 0)
        return;
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) {
        sessionOf(info).truncated = true;
        stop(info);
    }
}

void quiet(j_common_ptr) {}

// CMYK as the library gives it: Adobe's files store the inks inverted.
void cmykToBGRX(const uint8_t* cmyk, uint8_t* bgrx, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, bgrx += 4) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted)
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        bgrx[0] = uint8_t((y * k + 127) / 255);
        bgrx[1] = uint8_t((m * k + 127) / 255);
        bgrx[2] = uint8_t((c * k + 127) / 255);
        bgrx[3] = 255;
    }
}

} // namespace

std::shared_ptr<const Bitmap> decodeJPEG(std::span<const uint8_t> bytes, int scaleDenominator) {
    auto session = std::make_unique<Session>();
    jpeg_decompress_struct& info = session->info;
    info.err = jpeg_std_error(&session->errors);
    session->errors.error_exit = stop;
    session->errors.emit_message = message;
    session->errors.output_message = quiet;
    info.client_data = session.get();

    if (setjmp(session->jump)) {
        if (session->truncated)
            throw ImageDecodeError(Kind::truncated, "The image file is truncated");
        throw ImageDecodeError(Kind::corrupt,
                               std::string("The image data could not be decoded (") + session->message + ")");
    }
    jpeg_create_decompress(&info);
    session->created = true;
    info.client_data = session.get();
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(
        scaleDenominator == 2 || scaleDenominator == 4 || scaleDenominator == 8 ? scaleDenominator : 1);

    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(&info);

    const int width = int(info.output_width), height = int(info.output_height);
    const size_t bytesPerRow = size_t(width) * (grey ? 1 : 4);
    session->pixels.reset(new uint8_t[bytesPerRow * size_t(height)]);
    if (cmyk)
        session->row.reset(new uint8_t[size_t(width) * 4]);
    while (info.output_scanline < info.output_height) {
        uint8_t* target = session->pixels.get() + bytesPerRow * info.output_scanline;
        JSAMPROW row = cmyk ? session->row.get() : target;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break;
        if (cmyk)
            cmykToBGRX(row, target, width, info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);

    std::shared_ptr<uint8_t[]> owner(std::move(session->pixels));
    return Bitmap::wrap(width, height, grey ? PixelLayout::gray() : PixelLayout::bgrx(),
                        std::shared_ptr<const uint8_t>(owner, owner.get()), bytesPerRow);
}

} // namespace gfx::decoders
