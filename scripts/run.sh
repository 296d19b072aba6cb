#!/usr/bin/env bash
# Installs what is missing, builds the stand-alone application in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
DORVEN needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set.
Start it from a desktop session, or on a virtual display (scripts/setup.sh installs xvfb-run):

    xvfb-run -a -s "-screen 0 2560x1600x24" bash scripts/run.sh

To build without starting anything: bash scripts/build.sh
MSG
  exit 1
fi
bash scripts/setup.sh
bash scripts/build.sh
app=$(find "${BUILD_DIR:-build}" -type f -name DORVEN -perm -u+x -path '*Standalone*' | head -n 1)
[ -n "$app" ] || { echo "the stand-alone application was not built" >&2; exit 1; }
exec "$app" "$@"
