#!/usr/bin/env bash
# Builds the C libraries the game links (SDL2 and its satellites, FreeType, Box2D, SQLite) for
# WebAssembly from Debian's source packages, into a cache outside the clone keyed by their
# versions and the compiler's: a second run on the same machine rebuilds none (a library is
# rebuilt alone when its own recipe below changes).
# Prints the install prefix on its last line.
#
# emscripten's own "ports" download at build time, so they are never used: every satellite is
# pointed at our SDL2 with SDL2_DIR (the sysroot carries a stub config for the port).
set -euo pipefail

JOBS=${JOBS:-$(nproc)}
PACKAGES=(libsdl2 freetype libsdl2-image libsdl2-ttf libsdl2-mixer box2d sqlite3)
script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emcc's acorn when node is not Debian's

say() { echo "web libs: $*" >&2; }

# The source versions apt would fetch, read from the local package lists (no download).
versions=""
for p in "${PACKAGES[@]}"; do
  dsc=$(apt-get source --print-uris -qq "$p" 2>/dev/null | awk '{print $2}' | grep '\.dsc$' | head -1 || true)
  if [ -z "$dsc" ]; then
    say "no Debian source for $p (run tools/web/setup.sh, which adds deb-src entries)"
    exit 1
  fi
  versions+="$dsc "
done
emver=$(emcc --version 2>/dev/null | head -1)
key=$( { echo "$versions"; echo "$emver"; } | sha256sum | cut -c1-16)
root=${XDG_CACHE_HOME:-$HOME/.cache}/longreach-web/$key
prefix=$root/prefix
mkdir -p "$root/src" "$prefix"

# source_dir PACKAGE: the unpacked Debian source (fetched once into the cache).
source_dir() {
  local p=$1 dir
  dir=$(find "$root/src" -maxdepth 1 -type d -name "$p-[0-9]*" | head -1)
  if [ -z "$dir" ]; then
    (cd "$root/src" && apt-get source -qq "$p" >/dev/null 2>"$root/src/$p.log") || {
      say "apt-get source $p failed:"; tail -5 "$root/src/$p.log" >&2; exit 1; }
    dir=$(find "$root/src" -maxdepth 1 -type d -name "$p-[0-9]*" | head -1)
  fi
  echo "$dir"
}

# cmake_lib NAME SOURCE-SUBDIR ARGS...: configure, build and install one CMake project.
cmake_lib() {
  local name=$1 src=$2; shift 2
  local b=$root/build/$name
  rm -rf "$b"
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$root/$name.log" 2>&1 &&
  cmake --build "$b" -j "$JOBS" >>"$root/$name.log" 2>&1 &&
  cmake --install "$b" >>"$root/$name.log" 2>&1 || { say "$name failed, see $root/$name.log"; tail -20 "$root/$name.log" >&2; exit 1; }
}

# build NAME: unless its stamp holds the recipe it was built with.
build() {
  local name=$1 recipe
  recipe=$( { declare -f cmake_lib; recipe_of "$name"; } | sha256sum | cut -c1-16)
  [ "$(cat "$root/$name.done" 2>/dev/null)" = "$recipe" ] && return 0
  say "building $name"
  build_one "$name"
  echo "$recipe" >"$root/$name.done"
}

# recipe_of NAME: the lines of build_one below that make NAME.
recipe_of() { awk -v n="    $1)" 'index($0, n) == 1 {on = 1} on {print} on && /;;$/ {exit}' "$script"; }

build_one() {
  local name=$1 src
  src=$(source_dir "$name")
  case $name in
    libsdl2)
      cmake_lib "$name" "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF ;;
    freetype)
      cmake_lib "$name" "$src" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
    libsdl2-image)
      cmake_lib "$name" "$src" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2IMAGE_VENDORED=OFF \
        -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF ;;
    libsdl2-ttf)
      cmake_lib "$name" "$src" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2TTF_VENDORED=OFF \
        -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
        -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" ;;
    libsdl2-mixer)
      cmake_lib "$name" "$src" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_VENDORED=OFF \
        -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
        -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_VORBIS=STB ;;
    box2d)
      cmake_lib "$name" "$src" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF ;;
    sqlite3)
      # The amalgamation is generated with the host's compiler and tclsh, then compiled once.
      local b=$root/build/sqlite3
      rm -rf "$b" && mkdir -p "$b"
      { (cd "$b" && "$src/configure" --disable-tcl --disable-readline >/dev/null && make sqlite3.c) &&
        emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL -c "$b/sqlite3.c" -o "$b/sqlite3.o" &&
        emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o" &&
        cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"; } >"$root/sqlite3.log" 2>&1 ||
        { say "sqlite3 failed, see $root/sqlite3.log"; tail -20 "$root/sqlite3.log" >&2; exit 1; } ;;
  esac
}

mkdir -p "$prefix/lib" "$prefix/include"
for p in "${PACKAGES[@]}"; do build "$p"; done
echo "$prefix"
