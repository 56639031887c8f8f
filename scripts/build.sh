#!/bin/sh
# Configures and builds into build/ (or $BUILD_DIR). Arguments go to cmake's configure step and
# come after the default build type, so a -DCMAKE_BUILD_TYPE among them wins; $TARGET, when set,
# builds that target only.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-"$here/build"}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
if [ -n "${TARGET:-}" ]; then
    cmake --build "$build" --parallel --target "$TARGET"
else
    cmake --build "$build" --parallel
fi
