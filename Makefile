# Thin wrapper over the CMake presets. `make play` and `make test` work on a fresh Debian machine.
# `make play ARGS="--level 3"` passes options to `tessel play`.
JOBS ?= $(shell nproc)
PRESET ?= play
TEST_PRESET ?= debug-asan
ARGS ?=

.PHONY: play test deps deps-play build build-test bench validate install clean web web-test serve-web web-test-only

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

test: build-test web
	scripts/run-tests $(TEST_PRESET)
	@$(MAKE) --no-print-directory web-test-only

# The browser build: a static site in build/web/site. The first run builds SDL2 and the other
# libraries from Debian's sources into build/web-deps (a few minutes); later runs reuse them.
web:
	@scripts/web-deps
	cmake --preset web >/dev/null
	cmake --build --preset web -j $(JOBS)
	@echo "web: the site is in build/web/site (make serve-web serves it on http://127.0.0.1:8080/)"

serve-web: web
	python3 -m http.server --bind 127.0.0.1 --directory build/web/site 8080

# The site in Debian's chromium on a phone viewport (node and playwright-core).
web-test: web
	@$(MAKE) --no-print-directory web-test-only

web-test-only:
	@scripts/web-deps --browser
	cd tests/web && node --test web_test.mjs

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
