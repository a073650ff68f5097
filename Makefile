# The README's commands. Each one installs what is missing, configures and builds.
BUILD ?= build
JOBS ?= $(shell nproc)
# Extra configure options; CI passes -DCMAKE_COMPILE_WARNING_AS_ERROR=ON to keep the build warning-free.
CMAKE_FLAGS ?=

.PHONY: run test bench demo deps build build-debug clean assets web web-deps serve web-bench \
	autopilot-seeds crash-test fault-test soak fuzz fuzz-smoke

deps:
	@tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@tools/run-game.sh $(BUILD)/faremeter

demo: build
	@$(BUILD)/faremeter --headless --demo

# Every test: the desktop game's, then the browser build's (label web: the play scripts on its
# WebAssembly, the page in Chromium).
test: build web
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The browser build into build-web/ (the libraries it needs are built once and cached).
web-deps:
	@tools/install-deps.sh --web

web: web-deps
	@web/build.sh

# Serves build-web/ on localhost; HTTPS=1 LAN=1 for a phone on the same network (see README).
serve: web
	@web/serve.sh

# The browser build's figures beside the native game's (download, first frame, frame work).
web-bench: web build
	@node web/bench/page-figures.mjs

bench: build
	@for b in $(BUILD)/bench/*_bench; do [ -x "$$b" ] && "$$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; done

# The city autopilot on seeds 1 to 50: how many made all 20 deliveries, and the slowest leg.
autopilot-seeds: build
	@bench/run-autopilot-seeds.sh $(BUILD)/faremeter 1 50 20

# The crash test: KILLS runs of the game killed with SIGKILL, the store checked after each
# (tests/crash/crash_test.cpp). CI runs 100 of them through CTest.
KILLS ?= 2000
crash-test: build
	@$(BUILD)/tests/crash_test $(BUILD)/faremeter $(BUILD)/tests/libfmfault.so tests/crash $(KILLS)

# Fault injection: every file operation of a store commit failing, or the game killed before it.
fault-test: build
	@$(BUILD)/tests/fault_test $(BUILD)/faremeter $(BUILD)/tests/libfmfault.so tests/crash

# The long soak: 1,000 city deliveries and 100 offroad levels in one process, memory sampled.
soak: build
	@$(BUILD)/bench/soak 1000 10

# Fuzzers (libFuzzer under ASan and UBSan, built with clang in build-fuzz): the play-script
# runner, the settings store's load and the glTF loader. fuzz-smoke is CI's short run of each.
FUZZ_SECONDS ?= 600
fuzz: deps
	@tools/run-fuzzers.sh $(FUZZ_SECONDS) build-fuzz
fuzz-smoke: deps
	@tools/run-fuzzers.sh 20 build-fuzz

# Rebuilds the models from their Blender scripts and the sounds from their audio scripts (installs
# Blender or the audio tools when missing). The .glb and .ogg files are committed: nothing else
# needs Blender, FluidSynth or sox.
assets:
	@tools/build-assets.sh

clean:
	rm -rf $(BUILD)
