#!/usr/bin/env bash
# Installs what is missing, builds everything in Release, runs each fuzz target for a few seconds
# (a separate clang build in build-fuzz; FUZZ_SECONDS=0 skips it) and every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
fuzz_seconds=${FUZZ_SECONDS:-8}
if [ "$fuzz_seconds" -gt 0 ]; then
    bash scripts/fuzz.sh "$fuzz_seconds"
fi
cd "${BUILD_DIR:-build}"
ctest --output-on-failure --parallel "${JOBS:-$(nproc)}" --timeout 900
