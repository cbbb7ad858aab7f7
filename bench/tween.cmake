lr_bench(bench_tween SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_tween.cpp DEPS engine_tween)
