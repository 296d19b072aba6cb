#!/usr/bin/env bash
# Configures DORVEN in Release into ${BUILD_DIR:-build} and builds the targets named in
# ${BUILD_TARGETS} (space-separated; everything when empty). Arguments go to the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}
read -r -a targets <<<"${BUILD_TARGETS:-}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build_dir" --parallel "$jobs" ${targets[@]+--target "${targets[@]}"}
