#pragma once
// Writes 8-bit RGBA pixels as a PNG file.
#include <cstdint>
#include <filesystem>
#include <string>

namespace desktop {

// `pixels` holds `height` rows of `pitch` bytes, RGBA order. Returns an error message, empty on success.
std::string WritePng(const std::filesystem::path& file, const uint8_t* pixels, int width, int height,
                     int pitch);

}  // namespace desktop
