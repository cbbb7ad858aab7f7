# The two commands of the README, and a few conveniences. CMake does the real work.
JOBS ?= $(shell nproc)

.PHONY: setup run test build release bench clean web web-setup web-test web-serve

setup:
	@bash tools/setup.sh

build: setup
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

release: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

run: release
	./build/release/longreach $(ARGS)

test: build
	@ctest --preset debug -j $(JOBS)

bench: release
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The browser build (build/web/site is the page). The libraries are built once per machine from
# Debian's sources (tools/web/build_libs.sh); the sounds come from the native synthesiser.
web web-test web-serve: export NODE_PATH := /usr/share/nodejs

web-setup: setup
	@bash tools/web/setup.sh

web: web-setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target sounds
	@prefix=$$(JOBS=$(JOBS) bash tools/web/build_libs.sh | tail -1) && \
	  cmake --preset web -DLR_WEB_DEPS="$$prefix" -DLR_WEB_SOUNDS="$(CURDIR)/build/release/assets/Sounds" >/dev/null
	@cmake --build --preset web -j $(JOBS)

# Every level from its hints under node, trace for trace against the native build, then levels
# 1-3 in headless chromium by touch and by mouse.
web-test: web
	@cmake --build --preset release -j $(JOBS) --target longreach
	@bash tools/web/test.sh

web-serve: web
	node tools/web/serve.mjs build/web/site

clean:
	rm -rf build
