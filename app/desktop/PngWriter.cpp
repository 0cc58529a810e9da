/*
 * Encodes the pixels through libpng straight into the opened file. Every way out after the opening
 * closes the file and frees libpng's structures, and failures come back as text instead of
 * exceptions.
 */
#include "desktop/PngWriter.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace desktop {

std::string WritePng(const std::filesystem::path& file, const uint8_t* pixels, int width, int height,
                     int pitch) {
    FILE* fp = std::fopen(file.c_str(), "wb");
    if (!fp) return "cannot write " + file.string() + ": " + std::strerror(errno);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // At least one structure is missing here, so there is no info to free; libpng accepts a
        // null png.
        png_destroy_write_struct(&png, nullptr);
        std::fclose(fp);
        return "out of memory writing " + file.string();
    }
    // Built before setjmp, because a jump out of libpng would skip the destructor of a vector made
    // after it. The rows point into `pixels` without copying: with a pitch of 1024, row 3 starts
    // at byte 3072.
    std::vector<png_const_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = pixels + static_cast<ptrdiff_t>(y) * pitch;
    // No error handlers were given, so libpng reports errors by jumping back here. This must come
    // before the writing calls below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        return "cannot encode " + file.string();
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Unfiltered rows: the frame that takes a screenshot stalls less, and a plain reader needs no
    // per-byte decoding; the file is somewhat larger.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    // The cast only satisfies libpng's signature; writing does not change the rows.
    png_write_rows(png, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(height));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A full disk shows up only at close.
    if (std::fclose(fp) != 0) return "cannot write " + file.string() + ": " + std::strerror(errno);
    return {};
}

}  // namespace desktop
