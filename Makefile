# The two commands that matter: `make run` and `make test`.
# Both install what is missing on a Debian 12 machine first.

JOBS ?= $(shell nproc)
# Tests that open a window need a display; without one they run under Xvfb.
# -noreset: by default the server resets whenever its last client leaves, and
# a window test connecting during that reset is refused ("Failed to open
# display"); parallel tests leave it without clients many times a run.
XVFB := $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1280x800x24 -noreset")

.PHONY: run test build deps test-deps asan bench fuzz clean

run: deps build
	./build/vorlie $(ARGS)

# Window tests share one X server and a software GL renderer with every other
# test running at the time; on a loaded machine one of them can, rarely, lose
# its window. A failed test is run once more (the first failure stays in the
# log), so only a failure that repeats fails the run.
# Beside the tests, every source is also checked by clang (the fuzz build's
# compiler), syntax only, so a construct g++ alone accepts fails here. The
# check runs at the lowest priority, on the processor time the window tests
# leave while they wait for their programs; its output is shown when it
# fails.
test: test-deps build
	@nice -n 19 cmake --build build --target clang_check -j $(JOBS) >build/clang_check.log 2>&1 & check=$$!; \
	$(XVFB) ctest --test-dir build --output-on-failure --no-tests=error -j $(JOBS) --repeat until-pass:2; rc=$$?; \
	if wait $$check; then echo "clang_check: every source compiles with clang"; \
	else cat build/clang_check.log; echo "clang_check failed"; rc=1; fi; exit $$rc

deps:
	@bash scripts/deps.sh

test-deps:
	@bash scripts/deps.sh --test

build/build.ninja:
	cmake --preset default

build: build/build.ninja
	cmake --build build -j $(JOBS)

asan: test-deps
	cmake --preset asan
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure --no-tests=error -j $(JOBS) -LE gui
	# The GL driver and X libraries keep small allocations until exit, from
	# modules already unloaded by then: window tests run without leak checks.
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  $(XVFB) ctest --test-dir build-asan --output-on-failure --no-tests=error -j $(JOBS) -L gui

# The display benchmarks need a window: without a display they run under Xvfb
# too (whose test packages the test set-up installs).
bench: test-deps build
	@$(XVFB) bash -c 'for b in build/bench/bench_*; do [ -x "$$b" ] || continue; "$$b" --benchmark_min_time=0.2 || exit 1; done'
	@$(XVFB) bash scripts/bench_app.sh build/vorlie

# Each target reads its committed seeds (fuzz/corpus/<target>) and, for some,
# the data the program ships or seeds made from installed fonts; what it finds
# goes to build-fuzz/corpus/<target>.
fuzz: test-deps
	cmake --preset fuzz
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@bash fuzz/font_seeds.sh build-fuzz/seeds/fuzz_font
	@for f in build-fuzz/fuzz/fuzz_*; do [ -x "$$f" ] || continue; n=$$(basename $$f); \
	  case $$n in fuzz_i18n) extra=src/i18n/locales;; fuzz_font|fuzz_glyph) extra=build-fuzz/seeds/fuzz_font;; *) extra=;; esac; \
	  mkdir -p build-fuzz/corpus/$$n fuzz/corpus/$$n; \
	  "$$f" -max_total_time=$${FUZZ_SECONDS:-60} -rss_limit_mb=2048 build-fuzz/corpus/$$n fuzz/corpus/$$n $$extra || exit 1; done

clean:
	rm -rf build build-debug build-asan build-fuzz
