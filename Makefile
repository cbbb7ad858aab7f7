# The two commands of the README, and a few conveniences. CMake does the real work.
JOBS ?= $(shell nproc)

.PHONY: setup run test build release bench clean tsan check-levels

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
	@$(MAKE) --no-print-directory tsan

# The tests whose code runs threads (SDK callbacks queued to the main thread), under ThreadSanitizer.
tsan: setup
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --test-dir build/tsan -R '^test_services$$' --output-on-failure

# Every level through the checker, played in the game too (the optimised build: it is faster).
check-levels: release
	LR_GENERATED_ASSETS=build/release/assets ./build/release/tools/level_check/level_check --play assets

bench: release
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
