# The browser build's libraries: static archives that tools/web/build_libs.sh made from Debian's
# sources under LR_WEB_DEPS. They reach the modules under the names the native build uses
# (pkg-config modules, the box2d and nlohmann_json packages), so the modules' CMake files stay
# as they are.
set(LR_WEB_DEPS "" CACHE PATH "Install prefix of the libraries built by tools/web/build_libs.sh")
if(NOT EXISTS "${LR_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "LR_WEB_DEPS='${LR_WEB_DEPS}' holds no browser libraries: run tools/web/build_libs.sh (make web does)")
endif()

# C++ exceptions are thrown and caught (JSON parse errors): emscripten disables catching unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# pkg-config files that name each archive by its path: linking by name (-lSDL2_mixer) would
# quietly switch on emscripten's ports, which download at build time.
set(lr_web_pc_dir ${CMAKE_BINARY_DIR}/web-pkgconfig)
function(lr_web_pc name)
  set(libs "")
  foreach(archive ${ARGN})
    string(APPEND libs " ${LR_WEB_DEPS}/lib/${archive}")
  endforeach()
  file(WRITE ${lr_web_pc_dir}/${name}.pc
    "Name: ${name}\nDescription: ${name} built for the browser\nVersion: 0\n"
    "Cflags: -I${LR_WEB_DEPS}/include -I${LR_WEB_DEPS}/include/SDL2\nLibs:${libs}\n")
endfunction()
lr_web_pc(sdl2 libSDL2.a)
lr_web_pc(SDL2_image libSDL2_image.a)
lr_web_pc(SDL2_ttf libSDL2_ttf.a libfreetype.a)
lr_web_pc(SDL2_mixer libSDL2_mixer.a)
lr_web_pc(sqlite3 libsqlite3.a)
set(ENV{PKG_CONFIG_LIBDIR} ${lr_web_pc_dir})
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH OFF)

# Box2D installs its own package (box2d::box2d), naming its archive by path.
set(box2d_DIR ${LR_WEB_DEPS}/lib/cmake/box2d CACHE PATH "" FORCE)

# nlohmann-json is header-only: its headers are copied aside, since /usr/include also holds the
# host's C library, which must not reach the WebAssembly compiler.
find_path(LR_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${LR_NLOHMANN_INCLUDE}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/web-include)
set(lr_json_cfg ${CMAKE_BINARY_DIR}/web-cmake/nlohmann_json)
file(WRITE ${lr_json_cfg}/nlohmann_jsonConfig.cmake
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/web-include)\n"
  "endif()\n")
file(WRITE ${lr_json_cfg}/nlohmann_jsonConfigVersion.cmake
  "set(PACKAGE_VERSION 3.11.2)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(nlohmann_json_DIR ${lr_json_cfg} CACHE PATH "" FORCE)
