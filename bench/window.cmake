lr_bench(bench_window SOURCES bench_window.cpp DEPS longreach_app)
