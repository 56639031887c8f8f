#!/bin/sh
# Builds Qt 6.4.2's qtbase (Core, Gui, Widgets, Sql with the SQLite and ODBC drivers, Network, Test)
# and SQLite 3.40.1 for 64-bit Windows with Debian's MinGW-w64, from Debian bookworm's own source
# packages, into PREFIX. Debian's Qt 6.4.2 serves as the host tools (moc, rcc, uic).
#   build-qt.sh PREFIX [WORKDIR]       (build-deps.sh runs it)
# Needs: a deb-src line for bookworm, g++-mingw-w64-x86-64-posix, qt6-base-dev-tools, cmake, ninja-build,
# tcl (to make the SQLite amalgamation). About 1,300 build steps: an hour or more on two cores.
# Debian's source drops Qt's bundled SQLite and the Wintab header, hence the system SQLite built here
# (with column metadata, which Qt's driver uses) and tablet events off. OpenGL stays on (desktop, from
# MinGW's own headers): 6.4.2's Windows platform plugin does not compile without it.
set -eu
prefix=$(realpath -m "$1")
work=$(realpath -m "${2:-$prefix.work}")
mkdir -p "$prefix/lib" "$prefix/include" "$work"
cd "$work"

cat > mingw.cmake <<TC
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TC

# SQLite: the amalgamation made from Debian's source, compiled for Windows as one DLL. Qt's SQLite
# driver and the program share it: the program calls SQLite on the driver's connection (its
# functions and collation), which a second, static copy of SQLite would not know.
[ -d sqlite3-3.40.1 ] || { apt-get source --download-only sqlite3; tar xf sqlite3_3.40.1.orig.tar.xz; }
if [ ! -f "$prefix/bin/sqlite3.dll" ]; then
  mkdir -p sqlite3-3.40.1/bld "$prefix/bin"
  [ -f sqlite3-3.40.1/bld/sqlite3.c ] ||
    (cd sqlite3-3.40.1/bld && ../configure >/dev/null && make sqlite3.c >/dev/null)
  x86_64-w64-mingw32-gcc-posix -O2 -shared -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS5 \
    -DSQLITE_ENABLE_JSON1 -DSQLITE_ENABLE_RTREE -DSQLITE_THREADSAFE=1 \
    "-DSQLITE_API=__declspec(dllexport)" sqlite3-3.40.1/bld/sqlite3.c -o "$prefix/bin/sqlite3.dll" \
    -Wl,--out-implib,"$prefix/lib/libsqlite3.dll.a"
  rm -f "$prefix/lib/libsqlite3.a"
  cp sqlite3-3.40.1/bld/sqlite3.h sqlite3-3.40.1/bld/sqlite3ext.h "$prefix/include/"
fi

# qtbase, with Debian's host tools.
[ -d qtbase-everywhere-src-6.4.2 ] || { apt-get source --download-only qt6-base; tar xf qt6-base_6.4.2+dfsg.orig.tar.xz; }
cmake -G Ninja -S qtbase-everywhere-src-6.4.2 -B qtbase-build \
  -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQt6HostInfo_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DINPUT_opengl=desktop -DFEATURE_tabletevent=OFF -DFEATURE_dbus=OFF -DFEATURE_icu=OFF -DFEATURE_openssl=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_sql_odbc=ON -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON \
  -DSQLite3_INCLUDE_DIR="$prefix/include" -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.dll.a" \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
cmake --build qtbase-build --parallel
cmake --install qtbase-build
echo "qtbase for Windows installed in $prefix"
