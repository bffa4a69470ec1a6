#!/usr/bin/env bash
# The engine's own CPU per drawn cube in the lit-cube scene (bench/bench_cube_scene.cpp): time or
# instructions spent in the engine's functions only, not in the GL driver, divided by frames x cubes.
#   scripts/engine_cost.sh                    # perf samples, N=10000 at 64x64, us per cube
#   N=1000 W=800 H=600 scripts/engine_cost.sh
#   TOOL=callgrind N=1000 scripts/engine_cost.sh   # instructions per cube (stable on a busy machine)
#   BIN=/other/build/bench/bench_cube_scene scripts/engine_cost.sh
# perf counts every sample whose function is in namespace lumo (platform excluded) over the whole
# run: 50 warm-up and 500 timed frames; the scene set-up is well under 1% of it. callgrind counts
# only inside RenderWorld, per function.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
N=${N:-10000}
W=${W:-64}
H=${H:-64}
TOOL=${TOOL:-perf}
FREQ=${FREQ:-2000}
WORK=${WORK:-${TMPDIR:-/tmp}/lumo-engine-cost}
mkdir -p "$WORK"
X=(xvfb-run -a -s "-screen 0 1280x1024x24")
# BIN: another build of the benchmark (an older commit, to compare side by side).
bin=${BIN:-"$("$root/scripts/build.sh" release bench_cube_scene)/bench/bench_cube_scene"}
filter="^CubeScene/cubes:$N/w:$W/h:$H/"

if [ "$TOOL" = perf ]; then
    data=$WORK/perf.data
    "${X[@]}" perf record -q -F "$FREQ" -o "$data" "$bin" --benchmark_filter="$filter" >"$WORK/bench.txt" 2>&1
    perf report -i "$data" --no-children -n --sort sym --dso "$(basename "$bin")" -g none 2>/dev/null |
        python3 -c '
import re, sys
freq, frames, n = float(sys.argv[1]), 550.0, float(sys.argv[2])
rows, total = [], 0
for line in sys.stdin:
    m = re.match(r"\s*[\d.]+%\s+(\d+)\s+\[\.\]\s+(.*\S)", line)
    if not m or not m.group(2).startswith("lumo::") or m.group(2).startswith("lumo::platform::"):
        continue
    rows.append((int(m.group(1)), m.group(2)))
    total += int(m.group(1))
us = lambda s: s / freq / frames / n * 1e6
for s, name in sorted(rows, reverse=True)[:12]:
    print("%8.3f us  %s" % (us(s), name))
print("engine-own CPU per drawn cube: %.3f us (N=%d, %d samples at %d Hz)" % (us(total), n, total, freq))
' "$FREQ" "$N"
else
    out=$WORK/callgrind.out
    LP_NUM_THREADS=0 "${X[@]}" valgrind --tool=callgrind --callgrind-out-file="$out" \
        --toggle-collect='lumo::Global::RenderWorld()' "$bin" --benchmark_filter="$filter" \
        >"$WORK/bench.txt" 2>&1
    callgrind_annotate --threshold=100 "$out" 2>/dev/null | python3 -c '
import re, sys
frames, n = 550.0, float(sys.argv[1])
rows, total = [], 0
for line in sys.stdin:
    m = re.match(r"\s*([\d,]+)\s+\([^)]*\)\s+(\S+?):(.*\S)", line)
    if not m:
        continue
    ir, name = int(m.group(1).replace(",", "")), m.group(3)
    name = re.sub(r"\s*\[.*\]$", "", name)
    if not name.startswith("lumo::") or name.startswith("lumo::platform::"):
        continue
    rows.append((ir, name))
    total += ir
for ir, name in sorted(rows, reverse=True)[:12]:
    print("%8.0f Ir  %s" % (ir / frames / n, name))
print("engine-own instructions per drawn cube: %.0f (N=%d)" % (total / frames / n, n))
' "$N"
fi
