#!/bin/sh
# Makes the Windows setup file TovarmeskArsiv-Setup-<version>.exe (NSIS, 64-bit) from the Windows
# build: the program, its commands' twin (.com), every DLL they and their Qt plugins load (found by
# walking their imports; Windows' own are left to Windows), the plugins (platform, style, SQL
# drivers), Qt's Turkish translation and a qt.conf that points Qt at them.
#   scripts/windows/package.sh [OUTPUT FOLDER]          (default: build-win/)
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/scripts/windows/versions.sh"
build=${BUILD_DIR:-"$here/build-win"}
out=$(realpath -m "${1:-$build}")
BUILD_DIR="$build" "$here/scripts/windows/build.sh" >/dev/null
prefix=${WINDEPS_PREFIX:-"${WINDEPS_CACHE:-$HOME/.cache/tovarmesk-win}/deps-$WINDEPS_KEY"}
version=$(sed -n 's/^project(TovarmeskArsiv VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
objdump=x86_64-w64-mingw32-objdump
dlldirs="$prefix/bin /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib"

stage="$build/package/stage"
rm -rf "$build/package"
mkdir -p "$stage/plugins/platforms" "$stage/plugins/styles" "$stage/plugins/sqldrivers" \
    "$stage/translations"
cp "$build/src/tovarmesk-arsiv.exe" "$build/src/tovarmesk-arsiv.com" "$stage/"
cp "$prefix/plugins/platforms/qwindows.dll" "$stage/plugins/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/plugins/styles/"
cp "$prefix/plugins/sqldrivers/qsqlodbc.dll" "$prefix/plugins/sqldrivers/qsqlite.dll" \
    "$stage/plugins/sqldrivers/"
qm="$prefix/translations/qtbase_tr.qm"
[ -f "$qm" ] || qm=/usr/share/qt6/translations/qtbase_tr.qm
cp "$qm" "$stage/translations/"
printf '[Paths]\r\nPrefix=.\r\nPlugins=plugins\r\nTranslations=translations\r\n' > "$stage/qt.conf"

# The DLLs: every import of the program and the plugins, and theirs in turn, that is found among
# the libraries of the build; the rest are Windows' own.
todo=$(find "$stage" -name '*.exe' -o -name '*.com' -o -name '*.dll')
while [ -n "$todo" ]; do
    next=
    for file in $todo; do
        for dll in $($objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
            [ -f "$stage/$dll" ] && continue
            for dir in $dlldirs; do
                found=$(find "$dir" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null || true)
                if [ -n "$found" ]; then
                    cp "$found" "$stage/$dll"
                    next="$next $stage/$dll"
                    break
                fi
            done
        done
    done
    todo=$next
done
find "$stage" \( -name '*.dll' -o -name '*.exe' -o -name '*.com' \) \
    -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

# The uninstaller removes exactly the files installed.
(cd "$stage" && find . -type f | sed 's|^\./||' | sort -r | while read -r f; do
    printf 'Delete "$INSTDIR\\%s"\n' "$(echo "$f" | tr / '\\')"
done
find . -mindepth 1 -type d | sed 's|^\./||' | sort -r | while read -r d; do
    printf 'RMDir "$INSTDIR\\%s"\n' "$(echo "$d" | tr / '\\')"
done) > "$stage.uninstall.nsh"

setup="$out/TovarmeskArsiv-Setup-$version.exe"
mkdir -p "$out"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup" \
    "$here/scripts/windows/installer.nsi"
echo "$setup"
