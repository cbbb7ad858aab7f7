lr_bench(bench_frame SOURCES bench_frame.cpp DEPS longreach_app)
