# Thin wrapper over the CMake presets. `make play` and `make test` work on a fresh Debian machine.
JOBS ?= $(shell nproc)
PRESET ?= release
TEST_PRESET ?= debug-asan
ARGS ?=

.PHONY: play test deps build build-test bench validate clean

deps:
	@scripts/install-deps

build: deps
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

clean:
	rm -rf build
