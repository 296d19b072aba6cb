#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and undefined-behaviour sanitizers
# into ${FUZZ_BUILD_DIR:-build-fuzz}, then runs each for the given number of seconds (default 60)
# from its seed corpus in fuzz/corpus/<target>. New inputs go to a scratch folder; a crash, hang
# (10 s), memory blow-up or sanitizer report stops that target, keeps the input in the build
# folder's fuzz-artifacts/ and makes the script fail once all targets ran.
#   bash scripts/fuzz.sh [seconds per target] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(StateBlock PresetFile Favourites Settings Clipboard TranslationTable AudioFile Processing FftWisdom)
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${JOBS:-$(nproc)}

sanitizers="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g1"
# -O1 keeps the sanitizer build of JUCE's largest modules to a few minutes.
# Ninja compiles JUCE's modules and DORVEN's sources side by side.
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" \
    -DDORVEN_BUILD_APP=OFF -DDORVEN_BUILD_TESTS=OFF -DDORVEN_BUILD_BENCH=OFF -DDORVEN_BUILD_FUZZ=ON >/dev/null
echo "fuzz: building the targets in $build_dir"
cmake --build "$build_dir" --parallel "$jobs" --target $(printf 'dorven_fuzz_%s ' "${targets[@]}") >"$build_dir/build.log" 2>&1 \
    || { tail -30 "$build_dir/build.log"; exit 1; }

artifacts="$build_dir/fuzz-artifacts"
mkdir -p "$artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for target in "${targets[@]}"; do
    scratch=$(mktemp -d)
    log="$build_dir/fuzz-$target.log"
    if "$build_dir/fuzz/dorven_fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
           -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$scratch" "fuzz/corpus/$target" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
        echo "fuzz $target: ${runs:-?} executions in ${seconds} s, no crash, hang or sanitizer report"
    else
        echo "fuzz $target: FAILED (see $log)"
        tail -40 "$log"
        failed+=("$target")
    fi
    rm -rf "$scratch"
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz targets that failed: ${failed[*]}"; exit 1; }
