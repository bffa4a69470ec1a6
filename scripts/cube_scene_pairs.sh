#!/usr/bin/env bash
# Times the lit-cube scene side by side: the peer program (../shared/peers/render_cubes.cpp), ours
# (bench/bench_cube_scene.cpp) and the bare-GL floor with each cube's own buffers (floor V=B),
# interleaved, each run in its own xvfb-run, and prints per-pair ratios and their medians.
#   scripts/cube_scene_pairs.sh                       # 5 pairs of each of the four scenes
#   PAIRS=7 CFGS="10000:64:64" scripts/cube_scene_pairs.sh
#   SHOTS=1 scripts/cube_scene_pairs.sh               # also screenshots of all three, and pixel diffs
# PEERS (default ../shared/peers, beside the checkout) holds the other programs; builds and results
# go to $WORK (default $TMPDIR/lumo-cube-pairs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PEERS=${PEERS:-$root/../shared/peers}
WORK=${WORK:-${TMPDIR:-/tmp}/lumo-cube-pairs}
PAIRS=${PAIRS:-5}
CFGS=${CFGS:-"100:64:64 1000:64:64 10000:64:64 1000:800:600"}
SHOTS=${SHOTS:-0}
X=(xvfb-run -a -s "-screen 0 1280x1024x24")
mkdir -p "$WORK/build" "$WORK/logs" "$WORK/shots"

# --- builds ---
if ! dpkg -s libirrlicht-dev >/dev/null 2>&1; then
    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q libirrlicht-dev
fi
# OURS: another build of the benchmark (a copy, or an older commit's).
ours=${OURS:-"$("$root/scripts/build.sh" release bench_cube_scene)/bench/bench_cube_scene"}
peer=$WORK/build/render_cubes
floor=$WORK/build/floor
if [ ! -x "$peer" ] || [ "$PEERS/render_cubes.cpp" -nt "$peer" ]; then
    inc=$(dirname "$(dpkg -L libirrlicht-dev | awk '/\/irrlicht\.h$/ && !f {print; f=1}')")
    g++ -O2 -std=c++17 -I"$inc" "$PEERS/render_cubes.cpp" -o "$peer" -lIrrlicht -lGL
fi
if [ ! -x "$floor" ] || [ "$PEERS/floor/floor.cpp" -nt "$floor" ]; then
    # shellcheck disable=SC2046
    g++ -O2 -std=c++17 "$PEERS/floor/floor.cpp" -o "$floor" $(sdl2-config --cflags --libs) -lGLEW -lGL
fi

# Each prints ms/frame, the median of five blocks of 100 frames after 50 warm-up frames.
run_peer() { "${X[@]}" "$peer" N="$1" W="$2" H="$3" 2>"$4" | tail -n1 | awk '{print $(NF-1)}'; }
run_floor() { "${X[@]}" "$floor" V=B N="$1" W="$2" H="$3" 2>"$4" | tail -n1 | awk '{print $(NF-1)}'; }
run_ours() {
    "${X[@]}" "$ours" --benchmark_filter="^CubeScene/cubes:$1/w:$2/h:$3/" 2>"$4" |
        awk '/real_time_median/ {print $2}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.3f", a / b; else print "nan" }'; }

raw=$WORK/pairs.txt
: >"$raw"
for cfg in $CFGS; do
    IFS=: read -r n w h <<<"$cfg"
    tag=N${n}_${w}x${h}
    for p in $(seq 1 "$PAIRS"); do
        # Alternate which of the other two runs first, so that neither always follows ours.
        if [ $((p % 2)) -eq 1 ]; then
            a=$(run_peer "$n" "$w" "$h" "$WORK/logs/peer_${tag}_$p.log")
            o=$(run_ours "$n" "$w" "$h" "$WORK/logs/ours_${tag}_$p.log")
            f=$(run_floor "$n" "$w" "$h" "$WORK/logs/floorB_${tag}_$p.log")
        else
            f=$(run_floor "$n" "$w" "$h" "$WORK/logs/floorB_${tag}_$p.log")
            o=$(run_ours "$n" "$w" "$h" "$WORK/logs/ours_${tag}_$p.log")
            a=$(run_peer "$n" "$w" "$h" "$WORK/logs/peer_${tag}_$p.log")
        fi
        echo "$tag pair $p: peer=$a ours=$o floorB=$f ms | ours/peer=$(ratio "$o" "$a") ours/floorB=$(ratio "$o" "$f")" |
            tee -a "$raw"
    done
done

echo "--- medians of per-pair ratios ---"
python3 - "$raw" <<'EOF'
import re, statistics, sys, collections
groups = collections.OrderedDict()
for line in open(sys.argv[1]):
    m = re.match(r"(\S+) pair \d+: .*ours/peer=(\S+) ours/floorB=(\S+)", line)
    if not m:
        continue
    g = groups.setdefault(m.group(1), ([], []))
    for i in (0, 1):
        try:
            g[i].append(float(m.group(2 + i)))
        except ValueError:
            pass
for tag, (vp, vf) in groups.items():
    med = lambda v: "%.3f" % statistics.median(v) if v else "nan"
    print("%-16s ours/peer %s   ours/floorB %s   (%d pairs)" % (tag, med(vp), med(vf), len(vp)))
EOF

# --- proof of scene: one frame of each program per scene ---
if [ "$SHOTS" = 1 ]; then
    for cfg in $CFGS; do
        IFS=: read -r n w h <<<"$cfg"
        tag=N${n}_${w}x${h}
        s=$WORK/shots
        "${X[@]}" "$peer" N="$n" W="$w" H="$h" SHOT="$s/peer_$tag.ppm" >/dev/null 2>&1
        "${X[@]}" "$floor" V=B N="$n" W="$w" H="$h" SHOT="$s/floorB_$tag.ppm" >/dev/null 2>&1
        LUMO_SCREENSHOT_FRAMES=60 LUMO_SCREENSHOT_PREFIX="$s/ours_${tag}_" "${X[@]}" "$ours" \
            --benchmark_filter="^CubeScene/cubes:$n/w:$w/h:$h/" --benchmark_repetitions=1 >/dev/null 2>&1
        convert "$s/peer_$tag.ppm" "$s/peer_$tag.png" && rm -f "$s/peer_$tag.ppm"
        convert "$s/floorB_$tag.ppm" "$s/floorB_$tag.png" && rm -f "$s/floorB_$tag.ppm"
        mv "$s/ours_${tag}_60.png" "$s/ours_$tag.png"
        df=$(compare -metric AE "$s/floorB_$tag.png" "$s/ours_$tag.png" null: 2>&1 || true)
        # The peer's cube shares 12 vertices (averaged normals): its shading differs, so only the
        # outlines (pixels not of the clear colour) are compared with it.
        for k in peer ours; do
            convert "$s/${k}_$tag.png" -alpha off -fill black -opaque 'rgb(40,40,60)' -fill white +opaque black \
                "$s/${k}_${tag}_outline.png"
        done
        dp=$(compare -metric AE "$s/peer_${tag}_outline.png" "$s/ours_${tag}_outline.png" null: 2>&1 || true)
        echo "$tag: of $((w * h)) pixels, $df differ ours vs floorB, $dp in outline ours vs peer; shots in $s"
    done
fi
