lr_bench(bench_physics SOURCES bench_physics.cpp DEPS engine_physics box2d)
