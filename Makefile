# The two commands of the README, and a few conveniences. CMake does the real work.
JOBS ?= $(shell nproc)

.PHONY: setup run test build release bench fuzz clean tsan check-levels web web-setup web-test web-serve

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

# The tests whose code runs threads (SDK callbacks queued to the main thread, the video decoder),
# under ThreadSanitizer.
tsan: setup
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp" ctest --test-dir build/tsan -R '^(test_services|test_net|test_video)$$' --output-on-failure

# Every level through the checker, played in the game too (the optimised build: it is faster).
check-levels: release
	LR_GENERATED_ASSETS=build/release/assets ./build/release/tools/level_check/level_check --play assets

bench: release
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# libFuzzer harnesses (clang, build/fuzz), each run for FUZZ_SECONDS from its seed corpus in
# tests/fuzz/corpus (and its dictionary tests/fuzz/<harness>.dict, when there is one); what they
# add to the corpus and any crash land under build/fuzz.
FUZZ_SECONDS ?= 30
FUZZERS := fuzz_script fuzz_prefab fuzz_skeleton fuzz_skin_list fuzz_store

fuzz:
	@bash tools/setup.sh --fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target $(FUZZERS)
	@for f in $(FUZZERS); do \
	  mkdir -p build/fuzz/corpus/$$f build/fuzz/crashes/$$f; \
	  echo "fuzz: $$f for $(FUZZ_SECONDS) s"; \
	  dict=; [ -f tests/fuzz/$$f.dict ] && dict=-dict=tests/fuzz/$$f.dict; \
	  ./build/fuzz/tests/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 $$dict \
	    -artifact_prefix=build/fuzz/crashes/$$f/ -print_final_stats=1 \
	    build/fuzz/corpus/$$f tests/fuzz/corpus/$$f 2>build/fuzz/$$f.log \
	    || { tail -40 build/fuzz/$$f.log; exit 1; }; \
	  grep -E "^(stat::number_of_executed_units|cov:)" build/fuzz/$$f.log | tail -1; \
	done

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
