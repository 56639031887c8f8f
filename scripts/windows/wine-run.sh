#!/bin/sh
# Runs a program of the Windows build under Debian's wine64, as a Turkish workstation would:
# the libraries of the Windows prefix and MinGW's runtime on its path, Qt's plugins beside it,
# code page 1254 and a Turkish locale (without which Wine cannot make a file whose name holds
# ş, ı or ğ), and an ODBC driver for SQL Server by the name Windows offices install.
#   wine-run.sh PROGRAM.exe [ARGUMENT...]
# CTest runs every Windows test through this script (the build's cross-compiling emulator).
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/scripts/windows/versions.sh"
cache=${WINDEPS_CACHE:-"$HOME/.cache/tovarmesk-win"}
prefix=${WINDEPS_PREFIX:-"$cache/deps-$WINDEPS_KEY"}
state="$cache/wine"
mkdir -p "$state"

# A glibc locale of our own: Debian's locales package has the sources, not every machine the
# compiled tr_TR.UTF-8.
if [ ! -f "$state/locale/tr_TR.UTF-8/LC_CTYPE" ]; then
    mkdir -p "$state/locale"
    localedef -i tr_TR -f UTF-8 "$state/locale/tr_TR.UTF-8" 2>/dev/null ||
        [ -f "$state/locale/tr_TR.UTF-8/LC_CTYPE" ]
fi

# Wine's ODBC driver manager hands every call to the host's unixODBC; the driver a Windows office
# has is registered there under Microsoft's name, with the FreeTDS library behind it, so the
# program finds it the way it does on Windows.
tds=$(find /usr/lib -name libtdsodbc.so -print -quit 2>/dev/null || true)
if [ -n "$tds" ]; then
    mkdir -p "$state/odbc"
    printf '[ODBC Driver 17 for SQL Server]\nDescription=FreeTDS\nDriver=%s\nUsageCount=1\n\n' \
        "$tds" > "$state/odbc/odbcinst.ini.new.$$"
    # and under its own name, which the stand-in's self-test names
    printf '[FreeTDS]\nDescription=FreeTDS\nDriver=%s\nUsageCount=1\n' \
        "$tds" >> "$state/odbc/odbcinst.ini.new.$$"
    mv "$state/odbc/odbcinst.ini.new.$$" "$state/odbc/odbcinst.ini"
    : > "$state/odbc/odbc.ini"
    export ODBCSYSINI="$state/odbc" ODBCINSTINI=odbcinst.ini ODBCINI="$state/odbc/odbc.ini"
fi

export WINEPREFIX=${WINEPREFIX:-"$state/prefix"}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml,winemenubuilder.exe="}
export WINEPATH="$prefix/bin;/usr/lib/gcc/x86_64-w64-mingw32/12-posix;/usr/x86_64-w64-mingw32/lib"
export QT_PLUGIN_PATH="$prefix/plugins"
# QTest logs to the debugger where it finds no console window, as under Wine: to stdout here.
export QT_FORCE_STDERR_LOGGING=1
# The offscreen platform of Windows' Qt reads fonts from a folder: the host's DejaVu, the fonts
# the Linux tests lay out with.
# Only the text faces: Qt's fallback takes the folder's first family.
font=$(fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null || true)
if [ -n "$font" ]; then
    mkdir -p "$state/fonts"
    for face in "$(dirname "$font")"/DejaVuSans*.ttf; do
        ln -sf "$face" "$state/fonts/"
    done
    export QT_QPA_FONTDIR="Z:$state/fonts"
fi
# Wine keeps the host's QT_ variables from Windows programs (they are meant for the host's Qt);
# it hands WINEQT_X on as QT_X.
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    eval "export WINE$name=\"\$$name\""
done
export LOCPATH="$state/locale" LC_ALL=tr_TR.UTF-8 LANG=tr_TR.UTF-8
unset LANGUAGE
exec /usr/lib/wine/wine64 "$@"
