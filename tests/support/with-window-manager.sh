#!/bin/sh
# Runs a test program on a display of its own with a window manager, as on a clerk's desktop:
# which window stays in front of which is the window manager's doing, and the offscreen platform
# has none. Xvfb at the clerks' screen size, openbox with its stock settings.
set -eu
if [ -z "${WITH_WINDOW_MANAGER_INSIDE:-}" ]; then
    WITH_WINDOW_MANAGER_INSIDE=1 exec xvfb-run -a -s "-screen 0 1366x768x24 -nolisten tcp" "$0" "$@"
fi

# The user's own openbox settings stay out of it.
config=$(mktemp -d)
XDG_CONFIG_HOME="$config" openbox --sm-disable >/dev/null 2>&1 &
wm=$!
cleanup() {
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
    rm -rf "$config"
}
trap cleanup EXIT

# Ready once it has announced itself on the root window.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
        echo "with-window-manager: openbox did not start" >&2
        exit 1
    fi
    sleep 0.1
done

status=0
"$@" || status=$?
exit "$status"
