#!/usr/bin/env bash
# Installs what is missing, builds the stand-alone application in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
app=$(find "${BUILD_DIR:-build}" -type f -name DORVEN -perm -u+x -path '*Standalone*' | head -n 1)
[ -n "$app" ] || { echo "the stand-alone application was not built" >&2; exit 1; }
exec "$app" "$@"
