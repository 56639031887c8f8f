#!/bin/sh
# The same benchmarks built for Linux (build/) and for Windows (build-win/, run under Wine) side by
# side: the main list's refill, a search window, and filing scans into the archive. Prints each
# time on both and the Windows build's ratio to Linux's.
#   bench/wine-vs-linux.sh [declarations] [seed] [runs]      (default 20000 2010 5)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
linux=${LINUX_BUILD:-"$here/build"}
windows=${WINDOWS_BUILD:-"$here/build-win"}
declarations=${1:-20000}
seed=${2:-2010}
runs=${3:-5}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() { # system bench arguments...
    system=$1 bench=$2
    shift 2
    if [ "$system" = linux ]; then
        QT_QPA_PLATFORM=offscreen "$linux/bench/$bench" "$@"
    else
        QT_QPA_PLATFORM=offscreen "$here/scripts/windows/wine-run.sh" "$windows/bench/$bench.exe" "$@"
    fi
}

# One benchmark on one system; a run that fails says so with the end of what it printed.
measure() { # system name bench arguments...
    system=$1 name=$2
    shift 2
    echo "running $* on $system" >&2
    if ! run "$system" "$@" > "$out/$system.$name" 2> "$out/$system.$name.err"; then
        echo "wine-vs-linux: $1 failed on $system:" >&2
        tail -n 20 "$out/$system.$name.err" "$out/$system.$name" >&2
        exit 1
    fi
}
for system in linux windows; do
    measure $system mainlist bench_mainlist "$declarations" "$seed" "$runs"
    measure $system search bench_search "$declarations" "$seed" "$runs"
    measure $system store bench_store 2000 "$seed" "$runs" 100
done

# The milliseconds of one measure: the number after the text that names it.
ms() { # file pattern
    tr -d '\r' < "$1" | sed -n "s/$2[^0-9]*\([0-9.]*\) ms.*/\1/p" | head -n 1
}

printf '%-44s %12s %12s %7s\n' "" "Linux ms" "Wine ms" "ratio"
line() { # label file pattern
    l=$(ms "$out/linux.$2" "$3") w=$(ms "$out/windows.$2" "$3")
    awk -v label="$1" -v l="$l" -v w="$w" \
        'BEGIN { printf "%-44s %12.2f %12.2f %7.2f\n", label, l, w, (l > 0 ? w / l : 0) }'
}
line "main list refill ($declarations declarations)" mainlist "refill (grid filled and shown):"
line "main list statement alone (SQLite C API)" mainlist "floor (SQLite C API, every column):"
line "search TESCILNO, window" search "search TESCILNO.*floor *[0-9.]* ms  window"
line "search TESCILNO, statement alone" search "search TESCILNO.*rows  floor"
line "filing 100 scans of 250 KiB" store "store 100 scans of 250 KiB:"
line "same files copied and rows set (floor)" store "floor (copy, update, read back, delete):"
