# The two commands that matter: `make run` and `make test`.
# Both install what is missing on a Debian 12 machine first.

JOBS ?= $(shell nproc)
# Tests that open a window need a display; without one they run under Xvfb.
# -noreset: by default the server resets whenever its last client leaves, and
# a window test connecting during that reset is refused ("Failed to open
# display"); parallel tests leave it without clients many times a run.
XVFB := $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1280x800x24 -noreset")

# Where `make install` puts the program; DESTDIR, when set, is put in front.
PREFIX ?= /usr/local

.PHONY: run test build deps test-deps asan bench fuzz clean install uninstall package

run: deps build
	./build/vorlie $(ARGS)

# scripts/test.sh runs the suite with -j $(JOBS) (CTest counts a window test
# as more than one processor, and bounds every test in time), runs the
# failed tests once more and ends by listing any that passed only then.
# Window tests share one X server.
test: test-deps build
	@$(XVFB) bash scripts/test.sh build $(JOBS)

deps:
	@bash scripts/deps.sh

test-deps:
	@bash scripts/deps.sh --test

build/build.ninja:
	cmake --preset default

build: build/build.ninja
	cmake --build build -j $(JOBS)

# Every test, unit and window, in one run with the weights of make test
# (window tests are run without the leak check: cmake/Package.cmake).
asan: test-deps
	cmake --preset asan
	cmake --build build-asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  $(XVFB) bash scripts/test.sh build-asan $(JOBS) --no-clang-check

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

# The program and the desktop's files (entry, icons, MIME type, metadata,
# manual page, completion), built alone, without the tests. Without DESTDIR
# the desktop's MIME database is brought up to date, so that a project.vorle
# opens with Vorlie at once.
install: deps build/build.ninja
	cmake --build build -j $(JOBS) --target vorlie dist
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)" --strip
	@cp build/install_manifest.txt build/installed_files.txt
	@if [ -z "$(DESTDIR)" ] && command -v update-mime-database >/dev/null; then \
	  update-mime-database "$(PREFIX)/share/mime"; fi

# Removes what the last `make install` installed (its list is kept as
# build/installed_files.txt: the tests' installs rewrite install_manifest.txt).
uninstall:
	@test -f build/installed_files.txt || { echo "uninstall: nothing was installed from this build"; exit 1; }
	xargs -r -d '\n' rm -f -- < build/installed_files.txt
	@rm -f build/installed_files.txt
	@if [ -z "$(DESTDIR)" ] && command -v update-mime-database >/dev/null && [ -d "$(PREFIX)/share/mime" ]; then \
	  update-mime-database "$(PREFIX)/share/mime"; fi

# build/vorlie_<version>_<arch>.deb (CPack; cmake/Dist.cmake): install it with
# apt install ./build/vorlie_<version>_<arch>.deb.
package: deps build/build.ninja
	cmake --build build -j $(JOBS) --target vorlie dist
	cd build && cpack

clean:
	rm -rf build build-debug build-asan build-fuzz
