lr_bench(bench_render SOURCES bench_render.cpp DEPS engine_render)
