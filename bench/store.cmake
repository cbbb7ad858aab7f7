lr_bench(bench_store SOURCES bench_store.cpp DEPS engine_store)
