#!/bin/sh
# Installs every Debian package the build, the application and the tests need.
# Skips apt entirely when everything is already there.
set -eu

PACKAGES="
ca-certificates
cmake
make
ninja-build
g++
pkg-config
git
qt6-base-dev
qt6-base-dev-tools
qt6-translations-l10n
libqt6sql6-sqlite
libqt6sql6-odbc
libgl-dev
unixodbc
unixodbc-dev
tdsodbc
freetds-bin
sqlite3
libsqlite3-dev
python3
xvfb
xauth
openbox
x11-utils
xdotool
fonts-dejavu-core
shared-mime-info
libpoppler-qt6-dev
libgmime-3.0-dev
libcurl4-openssl-dev
python3-aiosmtpd
openssl
"

# With --windows, what the Windows build needs too: the MinGW-w64 compilers, Debian's Qt host
# tools, Meson and the autotools for the libraries, NSIS for the setup file, Wine for its tests.
if [ "${1:-}" = "--windows" ]; then
    PACKAGES="$PACKAGES
g++-mingw-w64-x86-64-posix
gcc-mingw-w64-x86-64-posix
mingw-w64-tools
meson
autoconf
automake
libtool
tcl
dpkg-dev
gperf
gtk-doc-tools
nsis
wine64
locales
"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    echo "install-deps: everything is installed"
    exit 0
fi

echo "install-deps: installing$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "install-deps: these packages are missing:$missing" >&2
    echo "install-deps: run this script as root (or install sudo) to install them" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
