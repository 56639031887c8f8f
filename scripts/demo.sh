#!/bin/sh
# Installs what is missing, builds, and opens the main window on the demo install. Without a
# display the same start-up runs under Xvfb and the main window is saved to demo-screenshot.png.
# Arguments go to the application (for example --demo-dir DIR).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
TARGET=tovarmesk-arsiv "$here/scripts/build.sh"
app="$here/build/src/tovarmesk-arsiv"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$app" --demo "$@"
fi
shot=${SCREENSHOT:-"$here/demo-screenshot.png"}
echo "No display: starting under Xvfb and saving the main window to $shot"
exec xvfb-run -a -s "-screen 0 1600x1200x24" "$app" --demo --screenshot "$shot" "$@"
