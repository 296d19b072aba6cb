#!/usr/bin/env bash
# Installs what is missing, builds the stand-alone application in Release (that target and what it
# needs only: scripts/test.sh builds the tests, benchmarks and tools) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
DORVEN needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set.
Start it from a desktop session, or on a virtual display with a number of your own, so you can
look at it (README.md, "Without a display", also says how to watch it over VNC):

    Xvfb :99 -screen 0 2560x1600x24 &
    DISPLAY=:99 bash scripts/run.sh
    DISPLAY=:99 import -window root shot.png    # a screenshot, from another shell

To build the app without starting it: BUILD_TARGETS=DORVEN_Standalone bash scripts/build.sh
MSG
  exit 1
fi
bash scripts/setup.sh
BUILD_TARGETS=DORVEN_Standalone bash scripts/build.sh
app=$(find "${BUILD_DIR:-build}" -type f -name DORVEN -perm -u+x -path '*Standalone*' | head -n 1)
[ -n "$app" ] || { echo "the stand-alone application was not built" >&2; exit 1; }
exec "$app" "$@"
