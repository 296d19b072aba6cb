#!/usr/bin/env bash
# DORVEN's whole processor (processBlock, bench/ProcessorBench.cpp) against the peer equaliser of
# ../shared/tools/peer-bench on the same 60 s pink-noise file, each case back to back, in rounds;
# prints nanoseconds per stereo frame (median of the rounds, with the range) and the ratios, one
# table for each vector level of the engine's kernels the processor has (DORVEN_SIMD: avx512, avx2,
# portable; each level's cases run in the same rounds as the peer's).
#
#   bash bench/compare-with-peer.sh            # three rounds, every level
#   LEVELS="avx2" bash bench/compare-with-peer.sh    # only the AVX2 kernels
#   ROUNDS=5 CPU=7 bash bench/compare-with-peer.sh   # five rounds, both pinned to CPU 7
#   NO_BUILD=1 bash bench/compare-with-peer.sh # use the benchmark already built
#
# The machine may be shared: look at `uptime` first; the ranges show how much the load moved.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
peer_src="${PEER_BENCH:-$root/../shared/tools/peer-bench}"
peer_dir="$build/peer-bench"
rounds="${ROUNDS:-3}"

if [ ! -f "$peer_src/lvb.c" ]; then
  echo "peer benchmark not found at $peer_src (set PEER_BENCH)" >&2
  exit 1
fi

# The peer host's packages, as its README lists them.
pkgs=(lilv-utils liblilv-dev libsndfile1-dev lsp-plugins-lv2 sox gcc pkg-config)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

mkdir -p "$peer_dir"
if [ ! -x "$peer_dir/lvb" ] || [ "$peer_src/lvb.c" -nt "$peer_dir/lvb" ]; then
  # shellcheck disable=SC2046
  gcc -O2 "$peer_src/lvb.c" $(pkg-config --cflags --libs lilv-0 sndfile) -lm -o "$peer_dir/lvb"
fi
input="$peer_dir/pink60.wav"
[ -f "$input" ] || sox -n -r 48000 -c 2 -b 24 "$input" synth 60 pinknoise vol -12dB

if [ -z "${NO_BUILD:-}" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target dorven_bench -j8 >/dev/null
fi

export DORVEN_BENCH_INPUT="$input" DORVEN_BENCH="$build/bench/dorven_bench" PEER_LVB="$peer_dir/lvb"
export PEER_ARGS="$peer_src/lsp-24-bells.args" ROUNDS="$rounds" CPU="${CPU:-}" LEVELS="${LEVELS:-avx512 avx2 portable}"
echo "load: $(uptime | sed 's/.*load average: //')"
exec python3 - <<'EOF'
import json, os, re, statistics, subprocess, tempfile

bench, lvb, rounds, cpu = os.environ["DORVEN_BENCH"], os.environ["PEER_LVB"], int(os.environ["ROUNDS"]), os.environ["CPU"]
wav = os.environ["DORVEN_BENCH_INPUT"]
bells = open(os.environ["PEER_ARGS"]).read().split()
uri = "http://lsp-plug.in/plugins/lv2/para_equalizer_x32_stereo"
pin = ["taskset", "-c", cpu] if cpu else []

def dorven(name, level, counter="per_frame"):
    """The case's figure and the context of the run (the level it ran, the FFT plans it used)."""
    with tempfile.NamedTemporaryFile(suffix=".json") as f:
        subprocess.run(pin + [bench, "--benchmark_filter=^" + re.escape(name) + "(/|$)",
                              "--benchmark_out=" + f.name, "--benchmark_out_format=json"],
                       check=True, capture_output=True, text=True, env=dict(os.environ, DORVEN_SIMD=level))
        report = json.load(open(f.name))
        value = report["benchmarks"][0][counter]
        return (value * 1e9 if counter == "per_frame" else value), report["context"]

def peer(extra):
    out = subprocess.run(pin + [lvb, uri, wav] + extra + bells, check=True, capture_output=True, text=True).stdout
    return float(re.search(r"([0-9.]+) ns/frame", out).group(1))

# The levels this processor runs: a level above the processor's best runs as that best (the
# benchmark's context says which), so it is dropped.
levels = []
for level in os.environ["LEVELS"].split():
    _, context = dorven("processorNoBands", level)
    if context.get("simd") == level:
        levels.append(level)
        print("level %s: fft plans %s" % (level, context.get("fft_plans", "?")), flush=True)
    else:
        print("level %s: not on this processor (it ran %s), left out" % (level, context.get("simd")), flush=True)

iir, fir = [], ["mode=1"]
automated = [a for i in range(24) for a in ("-a", "f_%d" % i)]
# case, DORVEN benchmark, its counter, peer arguments (None: no peer), goal for the ratio
cases = [
    ("no band at all", "processorNoBands", "per_frame", None, ""),
    ("24 static bells, analog off", "processorStaticBells", "per_frame", iir, "<= 0.4"),
    ("24 bells, every frequency automated each block", "processorAutomatedBells", "per_frame", automated, "<= 0.35"),
    ("Linear Phase Low (latency 5120) vs peer FIR (6144)", "processorLinearPhase/res:0", "per_frame", fir, "<= 0.8"),
    ("Linear Phase Medium (9216) vs peer FIR", "processorLinearPhase/res:1", "per_frame", fir, "<= 0.9"),
    ("Linear Phase High (17408) vs peer FIR", "processorLinearPhase/res:2", "per_frame", fir, "<= 1.2"),
    ("Linear Phase Low, no band at all, vs peer FIR", "processorLinearPhaseLowNoBands", "per_frame", fir, ""),
    ("Natural Phase (latency 1280) vs peer FIR", "processorNaturalPhase", "per_frame", fir, ""),
    ("24 dynamic bells", "processorDynamicBells", "per_frame", None, ""),
    ("24 spectral bands", "processorSpectralBands", "per_frame", None, ""),
    ("mode-change block / ordinary block, 48 kHz", "processorModeChange/rate:48000", "x_ordinary_block", None, "<= 3"),
    ("mode-change block / ordinary block, 192 kHz", "processorModeChange/rate:192000", "x_ordinary_block", None, "<= 3"),
]
mine = {(level, c[0]): [] for level in levels for c in cases}
theirs = {c[0]: [] for c in cases}
for r in range(rounds):
    for name, b, counter, extra, _ in cases:
        for level in levels:
            mine[(level, name)].append(dorven(b, level, counter)[0])
        if extra is not None:
            theirs[name].append(peer(extra))
    print("round %d of %d done" % (r + 1, rounds), flush=True)

def cell(values, unit=""):
    if not values:
        return "-"
    m = statistics.median(values)
    return "%.1f%s (%.1f-%.1f)" % (m, unit, min(values), max(values)) if len(values) > 1 else "%.1f%s" % (m, unit)

for level in levels:
    med = {name: statistics.median(mine[(level, name)]) for name, *_ in cases}
    print()
    print("SIMD level: %s" % level)
    print()
    print("| case (48 kHz, stereo, 512-frame blocks, pink noise) | DORVEN, whole processor, ns/frame | peer, ns/frame | ratio | goal |")
    print("|---|---|---|---|---|")
    for name, b, counter, extra, goal in cases:
        values, peers = mine[(level, name)], theirs[name]
        ratio = "-"
        if peers:
            ratio = "%.2f" % (statistics.median(values) / statistics.median(peers))
        if name == "24 spectral bands":
            ratio = "%.2f of the dynamic bells" % (med[name] / med["24 dynamic bells"])
            goal = "<= 1.2"
        if name.startswith("Natural Phase"):
            ratio += " (%.2f of Linear Phase Low)" % (med[name] / med[cases[3][0]])
            goal = "<= 0.8, <= 1.0 of LP Low"
        if counter == "x_ordinary_block":
            print("| %s | %s | - | - | %s |" % (name, cell(values, "x"), goal))
            continue
        print("| %s | %s | %s | %s | %s |" % (name, cell(values), cell(peers), ratio, goal))
EOF
