#!/bin/sh
# Builds the program and its tests for 64-bit Windows and runs every test under Debian's wine64
# (offscreen Qt platform, Turkish locale, code page 1254): CTest runs each test program through
# wine-run.sh. Needs the libraries of build-deps.sh (built first when missing: long).
#   scripts/windows/test.sh [CTEST ARGUMENT...]
# The tests named in pending-under-wine.txt, each with what still stops it there, are left out
# unless WINE_ALL=1.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-"$here/build-win"}
BUILD_DIR="$build" "$here/scripts/windows/build.sh" -DARSIV_WERROR=ON -DARSIV_TESTS=ON \
    -DARSIV_BENCH=ON
# The Wine prefix is made once, before tests start side by side in it.
"$here/scripts/windows/wine-run.sh" wineboot --init >/dev/null 2>&1 || true
"$here/scripts/windows/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true
pending=$(sed -n 's/^\(tst_[a-z_0-9]*\).*/\1/p' "$here/scripts/windows/pending-under-wine.txt" |
    paste -sd '|')
cd "$build"
if [ -n "$pending" ] && [ "${WINE_ALL:-0}" != 1 ]; then
    echo "windows tests: left out until they pass under Wine: $pending"
    ctest --output-on-failure --timeout 600 -E "^($pending)\$" "$@"
else
    ctest --output-on-failure --timeout 600 "$@"
fi
