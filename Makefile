# The README's commands. Each one installs what is missing, configures and builds.
BUILD ?= build
JOBS ?= $(shell nproc)
# Extra configure options; CI passes -DCMAKE_COMPILE_WARNING_AS_ERROR=ON to keep the build warning-free.
CMAKE_FLAGS ?=

.PHONY: run test bench demo deps build build-debug clean assets web web-deps serve web-bench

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
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && "$$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; done

# Rebuilds the models from their Blender scripts and the sounds from their audio scripts (installs
# Blender or the audio tools when missing). The .glb and .ogg files are committed: nothing else
# needs Blender, FluidSynth or sox.
assets:
	@tools/build-assets.sh

clean:
	rm -rf $(BUILD)
