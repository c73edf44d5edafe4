// Writing a picture as an 8-bit RGB PNG file (automation snapshots).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Pixels are 0x00RRGGBB, rows of width pixels. False when the file cannot be written.
[[nodiscard]] bool WritePngFile(const std::string& path, const uint32_t* pixels, int width, int height);

}  // namespace platform
