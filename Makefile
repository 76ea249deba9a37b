# The whole set-up is `make run` or `make test`; every target installs what is missing first.
BUILD     ?= build
GENERATOR ?= Ninja
SAMPLES   ?= $(HOME)/Videos/orvanne-samples
CTEST_ARGS ?=

.PHONY: all setup configure build run samples test clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	@cmake --build $(BUILD)

samples: setup
	@bash scripts/make-samples.sh "$(SAMPLES)"

run: build samples
	@echo "Sample media: $(SAMPLES)"
	@$(BUILD)/src/player/orvanne-player

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure $(CTEST_ARGS)

clean:
	@rm -rf $(BUILD)

# The Debian package (orvanne-player_<version>_<arch>.deb in $(BUILD)), and a test that packs
# it afresh, installs it into this machine (root only), starts the installed program and removes
# it again; `make test` runs the same test as package_install.
.PHONY: package install-test
package: build
	@cd $(BUILD) && cpack -G DEB

install-test: build
	@bash packaging/test-install.sh $(BUILD)

# The benchmark: the player against the floor of the same work and against gst-play-1.0,
# printed as a table and written to bench/results.md (see bench/run.sh).
.PHONY: bench
bench: setup
	@bash bench/setup.sh
	@cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) --target bench-tools
	@BENCH_COMMAND="make bench BUILD=$(BUILD)" bash bench/run.sh $(BUILD)

# The suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in its own build
# folder. Leak checking is on; the one third-party leak suppressed is named in
# tests/robustness/lsan.supp, which also says why malloc stacks stay fast-unwound.
# Closing the sanitized player also runs its leak check, hence the longer close bound.
ASAN_BUILD ?= build-asan
# Installing a sanitized build as a Debian package proves nothing the normal run does not.
ASAN_CTEST_ARGS ?= -E package_install
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:strict_init_order=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/robustness/lsan.supp:print_suppressions=0:use_tls=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ORVANNE_CLOSE_BOUND_MS=5000
.PHONY: test-asan
test-asan: setup
	@test -f $(ASAN_BUILD)/build.ninja || cmake -S . -B $(ASAN_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANNE_SANITIZE=ON
	@cmake --build $(ASAN_BUILD)
	@cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen $(SANITIZER_ENV) ctest --output-on-failure $(ASAN_CTEST_ARGS) $(CTEST_ARGS)

# The open-path fuzzer as a libFuzzer target (clang-14, sanitized) for FUZZ_SECONDS; see fuzz/README.md.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
.PHONY: fuzz
fuzz: setup
	@test -f $(FUZZ_BUILD)/build.ninja || CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANNE_SANITIZE=ON -DORVANNE_FUZZ=ON
	@cmake --build $(FUZZ_BUILD) --target orvanne-fuzz-open
	@bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)
