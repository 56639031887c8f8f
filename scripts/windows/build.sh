#!/bin/sh
# Builds the program, its commands, its tests and benchmarks for 64-bit Windows into build-win/
# (or $BUILD_DIR), against the libraries build-deps.sh keeps in its cache (built first when
# missing). Arguments go to cmake's configure step.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-"$here/build-win"}
prefix=$("$here/scripts/windows/build-deps.sh" | tail -n 1)
sed "s|@PREFIX@|$prefix|" "$here/cmake/mingw-w64.cmake" > "$build.toolchain.cmake"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$build.toolchain.cmake" -DCMAKE_PREFIX_PATH="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQt6HostInfo_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$here/scripts/windows/wine-run.sh" "$@"
cmake --build "$build" --parallel
echo "$build"
