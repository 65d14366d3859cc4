// Encoding a frame as PNG with libpng: no row filters (the zero rows of a black sky need none)
// and zlib's run-length strategy. Measured at 800 x 600 it is five times faster than QImage::save
// and its files are about the size of a full-effort encoding.
#include "tools/render/png_write.h"

#include <csetjmp>
#include <png.h>
#include <zlib.h>

namespace {

struct PngTarget {
    std::vector<uint8_t>* out;
    char message[200];
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* target = static_cast<PngTarget*>(png_get_io_ptr(png));
    target->out->insert(target->out->end(), data, data + length);
}
void NoFlush(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
    auto* target = static_cast<PngTarget*>(png_get_error_ptr(png));
    snprintf(target->message, sizeof target->message, "%s", message);
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

} // namespace

bool EncodePng(const QImage& image, std::vector<uint8_t>& out, std::string& error) {
    const QImage rgb =
        image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    out.clear();
    PngTarget target{&out, "libpng failed"};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        error = "out of memory for the PNG encoder";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = target.message;
        return false;
    }
    png_set_write_fn(png, &target, AppendBytes, NoFlush);
    png_set_IHDR(png, info, png_uint_32(rgb.width()), png_uint_32(rgb.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 6);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    // Format_RGB32 rows are B, G, R, X in memory on a little-endian machine.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < rgb.height(); ++y) png_write_row(png, const_cast<png_bytep>(rgb.constScanLine(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
