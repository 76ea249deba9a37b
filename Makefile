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
	@BENCH_COMMAND="make bench" bash bench/run.sh $(BUILD)
