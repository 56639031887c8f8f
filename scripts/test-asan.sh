#!/bin/sh
# Installs what is missing, builds with AddressSanitizer (Debug, warnings as errors) into
# build-asan/ (or $BUILD_DIR), and runs every test there. Leaks made inside Qt itself are
# suppressed by tests/lsan.supp, which CTest hands to each test and to the programs it starts.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-"$here/build-asan"}
"$here/scripts/install-deps.sh"
BUILD_DIR="$build" "$here/scripts/build.sh" -DCMAKE_BUILD_TYPE=Debug -DARSIV_ASAN=ON \
    -DARSIV_WERROR=ON -DARSIV_TESTS=ON -DARSIV_BENCH=OFF
cd "$build"
ctest --output-on-failure --timeout 600
