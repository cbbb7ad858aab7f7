lr_bench(bench_play SOURCES bench_play.cpp DEPS longreach_app)
