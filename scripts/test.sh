#!/bin/sh
# Installs what is missing, builds with warnings as errors, and runs every test.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
BUILD_DIR=${BUILD_DIR:-"$here/build"} "$here/scripts/build.sh" -DARSIV_WERROR=ON -DARSIV_TESTS=ON -DARSIV_BENCH=ON
cd "${BUILD_DIR:-$here/build}"
ctest --output-on-failure --timeout 600
