find_package(box2d 2.4 REQUIRED CONFIG)
lr_bench(bench_physics SOURCES bench_physics.cpp DEPS engine_physics box2d::box2d)
