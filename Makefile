# Thin wrapper over the CMake presets. `make play` and `make test` work on a fresh Debian machine.
# `make play ARGS="--level 3"` passes options to `tessel play`.
JOBS ?= $(shell nproc)
PRESET ?= play
TEST_PRESET ?= debug-asan
ARGS ?=

.PHONY: play test deps deps-play build build-test bench validate install clean

deps-play:
	@scripts/install-deps --play

deps:
	@scripts/install-deps

# The game alone: no tests, no benchmarks.
build: deps-play
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)

play: build
	./build/$(PRESET)/src/app/tessel play $(ARGS)

build-test: deps
	cmake --preset $(TEST_PRESET) >/dev/null
	cmake --build --preset $(TEST_PRESET) -j $(JOBS)

test: build-test
	scripts/run-tests $(TEST_PRESET)

bench: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS) --target bench
	./build/dev/bench/bench

validate: build
	./build/$(PRESET)/src/app/tessel validate

# `make install PREFIX=~/.local` (default /usr/local; may need sudo).
PREFIX ?= /usr/local
install: build
	cmake --install build/$(PRESET) --prefix $(PREFIX)

clean:
	rm -rf build
