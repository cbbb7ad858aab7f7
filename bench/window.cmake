lr_bench(bench_window SOURCES bench_window.cpp DEPS longreach_app)
# The bench keeps a connection of its own to the display (see bench_window.cpp).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LR_BENCH_XCB IMPORTED_TARGET xcb)
if(LR_BENCH_XCB_FOUND)
  target_link_libraries(bench_window PRIVATE PkgConfig::LR_BENCH_XCB)
  target_compile_definitions(bench_window PRIVATE LR_BENCH_HOLD_DISPLAY=1)
endif()
