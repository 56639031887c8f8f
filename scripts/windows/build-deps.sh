#!/bin/sh
# Builds, once, every library the Windows build of the program links, for 64-bit Windows with
# Debian's MinGW-w64 (POSIX threads), from Debian bookworm's own source packages, into a cache
# folder keyed by their versions. Prints that folder's prefix on its last line.
#
#   scripts/windows/build-deps.sh            build what is missing
#   WINDEPS_CACHE=DIR scripts/windows/build-deps.sh
#
# Each library is built once: a stamp in PREFIX/stamps names what is there. About an hour and a
# half on two cores, most of it Qt. Needs a deb-src line for bookworm (the script adds one when it
# may) and the packages install-deps.sh installs with --windows.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/scripts/windows/versions.sh"

cache=${WINDEPS_CACHE:-"$HOME/.cache/tovarmesk-win"}
prefix="$cache/deps-$WINDEPS_KEY"
work="$cache/work"
src="$cache/src"
mkdir -p "$prefix/stamps" "$prefix/lib/pkgconfig" "$prefix/include" "$prefix/bin" "$work" "$src"
jobs=$(nproc)

# The sources come from Debian's archive: a deb-src line for bookworm is needed.
if ! grep -rqs '^deb-src\|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "build-deps: add a deb-src line for bookworm to /etc/apt/sources.list.d" >&2
        exit 1
    fi
    cat > /etc/apt/sources.list.d/bookworm-src.sources <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    apt-get update -q >/dev/null
fi

host=x86_64-w64-mingw32
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib
export STRIP=$host-strip WINDRES=$host-windres RC=$host-windres
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=
export PKG_CONFIG_SYSROOT_DIR=

step() { [ ! -f "$prefix/stamps/$1" ]; }
done_step() { echo "$2" > "$prefix/stamps/$1"; echo "build-deps: $1 $2 ready"; }

# The orig tarball of a Debian source package, unpacked once under src/.
unpack() { # package version folder
    if [ ! -d "$src/$3" ]; then
        (cd "$src" && apt-get source --download-only "$1=$2" >/dev/null)
        for t in "$src"/"$1"_*.orig.tar.*; do
            case "$t" in *.asc) ;; *) tar xf "$t" -C "$src" ;; esac
        done
    fi
}

# The CMake toolchain and Meson cross files, pointing at this prefix.
sed "s|@PREFIX@|$prefix|" "$here/cmake/mingw-w64.cmake" > "$work/mingw.cmake"
cat > "$work/cross.ini" <<EOF
[binaries]
c = '$CC'
cpp = '$CXX'
ar = '$AR'
strip = '$STRIP'
windres = '$WINDRES'
pkgconfig = 'pkg-config'

[properties]
pkg_config_libdir = '$prefix/lib/pkgconfig'

[built-in options]
c_args = ['-I$prefix/include']
cpp_args = ['-I$prefix/include']
c_link_args = ['-L$prefix/lib']
cpp_link_args = ['-L$prefix/lib']

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF

configure_host() { # extra configure arguments
    ./configure --host=$host --prefix="$prefix" --enable-shared --disable-static \
        CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" "$@" >configure.out
}

# zlib: GLib, FreeType, curl and Poppler use it.
if step zlib; then
    unpack zlib "$ZLIB_DEB" "zlib-$ZLIB_VERSION.dfsg"
    rm -rf "$work/zlib-build"
    # Debian's source leaves out win32/, whose version resource the DLL is built with.
    mkdir -p "$src/zlib-$ZLIB_VERSION.dfsg/win32"
    cat > "$src/zlib-$ZLIB_VERSION.dfsg/win32/zlib1.rc" <<EOF
1 VERSIONINFO
FILEVERSION $(echo "$ZLIB_VERSION" | tr . ,),0
PRODUCTVERSION $(echo "$ZLIB_VERSION" | tr . ,),0
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904E4"
    BEGIN
      VALUE "FileDescription", "zlib data compression library"
      VALUE "FileVersion", "$ZLIB_VERSION"
      VALUE "ProductName", "zlib"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x0409, 1252
  END
END
EOF
    cmake -S "$src/zlib-$ZLIB_VERSION.dfsg" -B "$work/zlib-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DINSTALL_PKGCONFIG_DIR="$prefix/lib/pkgconfig" \
        >"$work/zlib-setup.out"
    cmake --build "$work/zlib-build" -j "$jobs" >/dev/null
    cmake --install "$work/zlib-build" >/dev/null
    # zlib.pc and every library's build ask for -lz; the static one is left out of reach.
    cp "$prefix/lib/libzlib.dll.a" "$prefix/lib/libz.dll.a"
    rm -f "$prefix/lib/libzlibstatic.a"
    done_step zlib "$ZLIB_VERSION"
fi

# iconv: Windows has none; GLib carries its own implementation over Windows' code pages
# (win_iconv.c), which GMime uses here too.
if step iconv; then
    unpack glib2.0 "$GLIB_DEB" "glib-$GLIB_VERSION"
    $CC -O2 -DMAKE_DLL -shared -o "$prefix/bin/libiconv-2.dll" \
        -Wl,--out-implib,"$prefix/lib/libiconv.dll.a" "$src/glib-$GLIB_VERSION/glib/win_iconv.c"
    cat > "$prefix/include/iconv.h" <<'EOF'
/* iconv over Windows' code pages (GLib's win_iconv.c, built as libiconv-2.dll). */
#ifndef ICONV_H
#define ICONV_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
typedef void *iconv_t;
iconv_t iconv_open(const char *tocode, const char *fromcode);
int iconv_close(iconv_t cd);
size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf,
             size_t *outbytesleft);
#ifdef __cplusplus
}
#endif
#endif
EOF
    done_step iconv "glib-$GLIB_VERSION"
fi

if step libffi; then
    unpack libffi "$LIBFFI_DEB" "libffi-$LIBFFI_VERSION"
    rm -rf "$work/libffi" && cp -a "$src/libffi-$LIBFFI_VERSION" "$work/libffi"
    (cd "$work/libffi" && configure_host --disable-docs --disable-multi-os-directory &&
        make -j"$jobs" >/dev/null && make install >/dev/null)
    done_step libffi "$LIBFFI_VERSION"
fi

if step pcre2; then
    unpack pcre2 "$PCRE2_DEB" "pcre2-$PCRE2_VERSION"
    rm -rf "$work/pcre2" && cp -a "$src/pcre2-$PCRE2_VERSION" "$work/pcre2"
    (cd "$work/pcre2" && configure_host --disable-pcre2grep-libz --disable-pcre2grep-libbz2 \
        --disable-pcre2test-libreadline && make -j"$jobs" >/dev/null && make install >/dev/null)
    done_step pcre2 "$PCRE2_VERSION"
fi

# libintl, for GLib's messages (the program itself does not translate through it). Its
# dcigettext.c calls _wgetcwd undeclared, which would cut the pointer it returns to an int.
if step libintl; then
    unpack gettext "$GETTEXT_DEB" "gettext-$GETTEXT_VERSION"
    printf '#include <stddef.h>\nwchar_t *_wgetcwd(wchar_t *buffer, int size);\n' >"$work/wgetcwd.h"
    rm -rf "$work/gettext" && cp -a "$src/gettext-$GETTEXT_VERSION" "$work/gettext"
    (cd "$work/gettext/gettext-runtime" &&
        configure_host --disable-java --disable-csharp --disable-libasprintf \
            --enable-threads=windows --with-libiconv-prefix="$prefix" \
            CFLAGS="-O2 -include $work/wgetcwd.h" &&
        make -C intl -j"$jobs" >/dev/null &&
        make -C intl install >/dev/null)
    done_step libintl "$GETTEXT_VERSION"
fi

if step glib; then
    unpack glib2.0 "$GLIB_DEB" "glib-$GLIB_VERSION"
    rm -rf "$work/glib-build"
    meson setup "$work/glib-build" "$src/glib-$GLIB_VERSION" --cross-file "$work/cross.ini" \
        --prefix "$prefix" --buildtype release --wrap-mode nodownload \
        -Dtests=false -Dinstalled_tests=false -Dman=false -Dgtk_doc=false -Dnls=disabled \
        -Dlibmount=disabled -Dselinux=disabled -Dxattr=false -Dsysprof=disabled \
        -Dlibelf=disabled >"$work/glib-setup.out"
    meson compile -C "$work/glib-build" -j "$jobs" >/dev/null
    meson install -C "$work/glib-build" >/dev/null
    done_step glib "$GLIB_VERSION"
fi

if step gmime; then
    unpack gmime "$GMIME_DEB" "gmime-$GMIME_VERSION"
    rm -rf "$work/gmime" && cp -a "$src/gmime-$GMIME_VERSION" "$work/gmime"
    # Which names Windows' iconv knows the charsets by is asked of Windows itself: the probe
    # GMime's configure would run, run under Wine.
    (cd "$work/gmime" &&
        $CC -O2 -I"$prefix/include" iconv-detect.c -L"$prefix/lib" -liconv -o iconv-detect.exe &&
        cp "$prefix/bin/libiconv-2.dll" . &&
        WINEPREFIX="$work/wine" WINEDEBUG=-all /usr/lib/wine/wine64 ./iconv-detect.exe \
            >/dev/null 2>&1 && test -s iconv-detect.h)
    # Debian's source comes without its generated configure.
    (cd "$work/gmime" && NOCONFIGURE=1 ./autogen.sh >autogen.out 2>&1 &&
        configure_host --disable-introspection --disable-vala ac_cv_have_iconv_detect_h=yes \
        --disable-crypto --without-libidn --disable-glibtest \
        am_cv_func_iconv=yes am_cv_lib_iconv=yes LIBS="-liconv" &&
        make -C util -j"$jobs" >/dev/null && make -C gmime -j"$jobs" >/dev/null &&
        make -C gmime install >/dev/null &&
        make install-pkgconfigDATA >/dev/null)
    done_step gmime "$GMIME_VERSION"
fi

# curl over Schannel: Windows' own TLS and certificate store, nothing else to ship.
if step curl; then
    unpack curl "$CURL_DEB" "curl-$CURL_VERSION"
    rm -rf "$work/curl-build"
    cmake -S "$src/curl-$CURL_VERSION" -B "$work/curl-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF \
        -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF \
        -DCURL_USE_LIBPSL=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_ZLIB=ON \
        -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DENABLE_UNICODE=ON -DBUILD_TESTING=OFF \
        -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none >"$work/curl-setup.out"
    cmake --build "$work/curl-build" -j "$jobs" >/dev/null
    cmake --install "$work/curl-build" >/dev/null
    done_step curl "$CURL_VERSION"
fi

# SQLite and qtbase (Core, Gui, Widgets, Sql with its SQLite and ODBC drivers, Network, Test).
if step qtbase; then
    sh "$here/scripts/windows/build-qt.sh" "$prefix" "$work"
    done_step qtbase "$QT_VERSION"
fi

if step freetype; then
    unpack freetype "$FREETYPE_DEB" "freetype-$FREETYPE_VERSION"
    rm -rf "$work/freetype-build"
    cmake -S "$src/freetype-$FREETYPE_VERSION" -B "$work/freetype-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DFT_DISABLE_HARFBUZZ=ON \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON \
        -DFT_REQUIRE_ZLIB=ON >"$work/freetype-setup.out"
    cmake --build "$work/freetype-build" -j "$jobs" >/dev/null
    cmake --install "$work/freetype-build" >/dev/null
    done_step freetype "$FREETYPE_VERSION"
fi

# Poppler with its Qt 6 front end, the preview's renderer.
if step poppler; then
    unpack poppler "$POPPLER_DEB" "poppler-$POPPLER_VERSION"
    rm -rf "$work/poppler-build"
    cmake -S "$src/poppler-$POPPLER_VERSION" -B "$work/poppler-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DQT_HOST_PATH=/usr \
        -DQt6HostInfo_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo \
        -DENABLE_QT5=OFF -DENABLE_QT6=ON -DENABLE_GLIB=OFF -DENABLE_CPP=OFF \
        -DENABLE_UTILS=OFF -DENABLE_LIBOPENJPEG=none -DENABLE_DCTDECODER=none \
        -DENABLE_LCMS=OFF -DENABLE_LIBCURL=OFF -DENABLE_NSS3=OFF -DENABLE_GPGME=OFF \
        -DENABLE_BOOST=OFF -DWITH_Cairo=OFF -DWITH_TIFF=OFF -DWITH_JPEG=OFF -DWITH_PNG=OFF \
        -DBUILD_GTK_TESTS=OFF -DBUILD_QT5_TESTS=OFF -DBUILD_QT6_TESTS=OFF \
        -DBUILD_CPP_TESTS=OFF -DBUILD_MANUAL_TESTS=OFF -DENABLE_ZLIB_UNCOMPRESS=OFF \
        -DRUN_GPERF_IF_PRESENT=OFF >"$work/poppler-setup.out"
    cmake --build "$work/poppler-build" -j "$jobs" >/dev/null
    cmake --install "$work/poppler-build" >/dev/null
    # Poppler leaves out a front end whose Qt it does not find, and says so only in passing.
    if [ ! -f "$prefix/lib/pkgconfig/poppler-qt6.pc" ]; then
        echo "build-deps: Poppler was built without its Qt 6 front end (is qtbase there?)" >&2
        exit 1
    fi
    done_step poppler "$POPPLER_VERSION"
fi

# Qt's own texts in Turkish ("Evet", "Hayır", the file dialog's): Debian's qtbase_tr.qm of the
# same Qt version, data that is the same on every system.
if step translations; then
    mkdir -p "$prefix/translations"
    cp /usr/share/qt6/translations/qtbase_tr.qm "$prefix/translations/"
    done_step translations "$QT_VERSION"
fi

# Every library is there: CI builds for Windows only then.
echo "$WINDEPS_KEY" > "$prefix/stamps/complete"
echo "$prefix"
