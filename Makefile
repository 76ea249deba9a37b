# `make run` or `make test` is the whole set-up: each command first installs the Debian
# packages it needs (scripts/setup.sh, by group) and configures the build with the options it
# needs (scripts/configure.sh), then does its work.
BUILD     ?= build
GENERATOR ?= Ninja
SAMPLES   ?= $(HOME)/Videos/orvanne-samples
CTEST_ARGS ?=
export GENERATOR
# Paths in the compiler cache's keys are taken relative to the checkout, so a clone in another
# folder (CI's) reuses what an earlier build compiled.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true

SETUP     = bash scripts/setup.sh
CONFIGURE = bash scripts/configure.sh

.PHONY: all setup configure build run samples test clean

all: build

setup:
	@$(SETUP) build run

configure: setup
	@$(CONFIGURE) $(BUILD)

build: configure
	@cmake --build $(BUILD)

samples: setup
	@bash scripts/make-samples.sh "$(SAMPLES)"

# Builds the player alone: the tests, icons and benchmarks are not needed to run it.
run: configure samples
	@cmake --build $(BUILD) --target orvanne-player
	@echo "Sample media: $(SAMPLES)"
	@$(BUILD)/src/player/orvanne-player

# Every test, headless. package_install (label system) installs the package into this
# machine when run as root; `CTEST_ARGS="-LE system" make test` leaves the machine alone.
test:
	@$(SETUP) build run test
	@$(CONFIGURE) $(BUILD) ORVANNE_ICONS=ON
	@cmake --build $(BUILD)
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure $(CTEST_ARGS)

clean:
	@rm -rf $(BUILD)

# The Debian package (orvanne-player_<version>_<arch>.deb in $(BUILD)), checked with lintian
# and packaging/check-package.sh; install-test packs afresh, installs it into this machine
# (root only), starts the installed program and removes it again, as package_install does.
.PHONY: package install-test
package:
	@$(SETUP) build package
	@$(CONFIGURE) $(BUILD) ORVANNE_ICONS=ON
	@cmake --build $(BUILD)
	@cd $(BUILD) && rm -f orvanne-player_*.deb && cpack -G DEB
	@bash packaging/check-package.sh $(BUILD)/orvanne-player_*.deb

install-test:
	@$(SETUP) build run test
	@$(CONFIGURE) $(BUILD) ORVANNE_ICONS=ON
	@cmake --build $(BUILD)
	@bash packaging/test-install.sh $(BUILD)

# The benchmark: the player against the floor of the same work and against gst-play-1.0,
# mpv and ffplay, printed as tables and written to bench/results.md (see bench/run.sh).
.PHONY: bench
bench:
	@bash bench/setup.sh
	@$(CONFIGURE) $(BUILD) ORVANNE_BENCH=ON
	@cmake --build $(BUILD) --target bench-tools tst_sound
	@BENCH_COMMAND="make bench BUILD=$(BUILD)" bash bench/run.sh $(BUILD)

# The suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in its own build
# folder. Leak checking is on; the third-party leaks suppressed are named, each with how it
# was shown not to be ours, in tests/robustness/lsan.supp, which also says why malloc stacks
# stay fast-unwound. Nothing of src/ is suppressed.
ASAN_BUILD ?= build-asan
# Installing a sanitized build as a Debian package proves nothing the normal run does not.
ASAN_CTEST_ARGS ?= -LE system
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:strict_init_order=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/robustness/lsan.supp:print_suppressions=0:use_tls=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
.PHONY: test-asan
test-asan:
	@$(SETUP) build run test
	@$(CONFIGURE) $(ASAN_BUILD) ORVANNE_SANITIZE=ON
	@cmake --build $(ASAN_BUILD)
	@cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen $(SANITIZER_ENV) ctest --output-on-failure $(ASAN_CTEST_ARGS) $(CTEST_ARGS)

# The open-path fuzzer as a libFuzzer target (clang, sanitized) for FUZZ_SECONDS, split over
# FUZZ_FORMATS (every family when empty: avi wav midi mp4 mov mkv webm ogg flac mp3 aiff),
# each in libFuzzer's fork mode with FUZZ_JOBS children (1); see fuzz/README.md.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_FORMATS ?=
.PHONY: fuzz
fuzz:
	@$(SETUP) build run fuzz
	@CC=clang CXX=clang++ $(CONFIGURE) $(FUZZ_BUILD) ORVANNE_SANITIZE=ON ORVANNE_FUZZ=ON
	@cmake --build $(FUZZ_BUILD) --target orvanne-fuzz-open
	@bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_FORMATS)
