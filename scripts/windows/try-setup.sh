#!/bin/sh
# Tries the setup file as an office would, under Wine (the prefix of wine-run.sh) on a 1366x768
# screen: makes it, installs it silently, opens the installed program's window on the demo (its
# screenshot saved), runs each command from the installed folder (search, export, check, inbox,
# and mail through the SMTP stand-in), then removes it with its uninstaller, silently, and checks
# that nothing of it is left. Exits non-zero at the first step that fails.
#   scripts/windows/try-setup.sh [SCREENSHOT]        (default build-win/setup-demo.png)
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$@"
fi
build=${BUILD_DIR:-"$here/build-win"}
run="$here/scripts/windows/wine-run.sh"
shot=$(realpath -m "${1:-$build/setup-demo.png}")
work=$(mktemp -d)
smtp=
trap '[ -z "$smtp" ] || kill "$smtp" 2>/dev/null || true; rm -rf "$work"' EXIT
step() { echo "try-setup: $*"; }
fail() { echo "try-setup: FAILED: $*" >&2; exit 1; }
# A Linux path as the Windows program names it (Wine's Z: drive is the Linux root).
win() { printf 'Z:%s' "$1" | tr / '\\'; }

setup=$(BUILD_DIR="$build" "$here/scripts/windows/package.sh" | tail -n 1)
step "installing $(basename "$setup") silently"
"$run" "$setup" /S
installed=$("$run" winepath -u 'C:\Program Files\Tovarmesk Arsiv' 2>/dev/null | tr -d '\r')
[ -f "$installed/tovarmesk-arsiv.exe" ] && [ -f "$installed/tovarmesk-arsiv.com" ] &&
    [ -f "$installed/Kaldir.exe" ] || fail "the program is not in $installed"
program='C:\Program Files\Tovarmesk Arsiv\tovarmesk-arsiv'
demo="$work/demo"

step "opening the window on the demo"
rm -f "$shot"
"$run" "$program.exe" --demo --demo-dir "$(win "$demo")" --screenshot "$(win "$shot")" \
    > "$work/window.out" 2>&1 || { cat "$work/window.out" >&2; fail "the window did not open"; }
[ -s "$shot" ] || fail "no screenshot in $shot"
step "screenshot saved: $shot"

use() { # name arguments...: the installed command, its output in $work/name.out
    name=$1
    shift
    status=0
    "$run" "$program.com" "$@" --demo-dir "$(win "$demo")" > "$work/$name.out" 2>&1 || status=$?
    tr -d '\r' < "$work/$name.out" > "$work/$name.txt"
    step "$name: exit status $status, $(wc -l < "$work/$name.txt") lines"
}

use search search BEYANNAME_TARIHI 2026____
[ "$status" -eq 0 ] && grep -q "^ID	Dosya No" "$work/search.txt" || fail "search: $(cat "$work/search.txt")"

mkdir -p "$work/out"
use export export DOSYANO 2026/000001 --to "$(win "$work/out")"
[ "$status" -eq 0 ] && ls "$work/out" | grep -q '\.htm$' && ls "$work/out" | grep -q '\.pdf$' ||
    fail "export: $(cat "$work/export.txt"); $(ls "$work/out")"

use check check
[ "$status" -le 1 ] && grep -q "^Arşiv dışı yol: " "$work/check.txt" ||
    fail "check: $(cat "$work/check.txt")"

use inbox inbox
[ "$status" -eq 0 ] && grep -q "taramadan .* tanesi arşivlendi" "$work/inbox.txt" ||
    fail "inbox: $(cat "$work/inbox.txt")"

# Mail through the SMTP stand-in, the demo's mail settings pointed at it. It writes its port to a
# file and ends when its stop file appears.
mkdir -p "$work/mails"
/usr/bin/python3 "$here/tests/support/smtp_standin.py" --security none --store "$work/mails" \
    --port-file "$work/smtp.port" --stop-file "$work/smtp.stop" --lifetime 300 \
    > "$work/smtp.out" 2>&1 &
smtp=$!
for _ in $(seq 100); do [ -s "$work/smtp.port" ] && break; sleep 0.1; done
port=$(head -n 1 "$work/smtp.port" 2>/dev/null || true)
case "$port" in ''|*[!0-9]*) fail "SMTP stand-in: $port $(cat "$work/smtp.out")" ;; esac
settings="$demo/Tovarmesk/Arsiv/mailpdf.fle"
sed -i "s/^host=.*/host=127.0.0.1\r/; s/^port=.*/port=$port\r/; s/^security=.*/security=none\r/" \
    "$settings"
# A declaration with an archived PDF: the one the export above copied.
use one search DOSYANO 2026/000001
id=$(awk -F '\t' 'f { print $1; exit } /^ID\t/ { f = 1 }' "$work/one.txt")
use mail mail "$id" --to "gumruk@example.com"
[ "$status" -eq 0 ] && ls "$work/mails" | grep -q '\.json$' || fail "mail: $(cat "$work/mail.txt")"

step "uninstalling silently"
"$run" "$installed/Kaldir.exe" /S
# The uninstaller runs on from a copy of itself: wait for it to be done.
for _ in $(seq 60); do [ -e "$installed" ] || break; sleep 1; done
[ ! -e "$installed" ] || fail "left after uninstalling: $(find "$installed")"
step "every step passed"
