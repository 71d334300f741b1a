#!/usr/bin/env bash
# Frame times of one or more builds side by side, run after run in turn on the
# same machine, so that ratios between them are not skewed by a load that came
# and went: for each view and thread count every build's rastershot --stats
# times the software frame in memory, as one image in the window, the OpenGL
# path and the difference view, for the square, the engine from
# assimp-testmodels and a torus of a million triangles (scripts/make-torus.py).
# Then every build's raster_bench times the grid and engine frames in memory
# (ns per triangle and per fragment). Medians of FRAMES frames in ms (of
# MODEL_FRAMES for the models), the fastest in brackets (other programs on a
# shared machine only ever add time); with two builds a last column gives the
# second's median over the first's. A build without a benchmark shows "-".
#   scripts/compare-frame-times.sh [-f FRAMES] BUILD_DIR [BUILD_DIR...]
# e.g. scripts/compare-frame-times.sh -f 10 /path/to/main/build build
# Without a display it runs itself again under its own Xvfb.
set -euo pipefail
frames=30
if [ "${1:-}" = -f ]; then
  frames=$2
  shift 2
fi
[ $# -ge 1 ] || { echo "usage: $0 [-f FRAMES] BUILD_DIR [BUILD_DIR...]" >&2; exit 1; }
for build in "$@"; do
  [ -x "$build/rastershot" ] || { echo "$build/rastershot is missing: build first." >&2; exit 1; }
done
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" -f "$frames" "$@"
fi

field() { grep -o "\"$1\": [0-9.]*" <<<"$2" | head -n 1 | sed 's/.*: //'; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
engine=/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb
torus=$scratch/torus-1m.ply
"$(dirname "$0")/make-torus.py" 1000000 "$torus"
model_frames=$(( frames < 5 ? frames : 5 ))

# label | size | frames | rastershot flags
views=(
  "1080p filling|1920x1080|$frames|--spin 0 --tilt 0 --zoom 8"
  "480 filling|480x480|$frames|--spin 0 --tilt 0 --zoom 8"
  "start-up view|480x480|$frames|"
  "engine 1080p|1920x1080|$model_frames|--model $engine"
  "engine 480|480x480|$model_frames|--model $engine"
  "torus 1M 1080p|1920x1080|$model_frames|--model $torus"
)

header="| View | Threads | Measure |"
rule="|---|---:|---|"
for build in "$@"; do
  header+=" $build |"
  rule+="---:|"
done
[ $# -eq 2 ] && header+=" ratio |" && rule+="---:|"
echo "Milliseconds per frame, median of $frames frames, $model_frames for the models (fastest), $(grep -m 1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) cores, load average $(cut -d ' ' -f 1 /proc/loadavg):"
echo
echo "$header"
echo "$rule"
for view in "${views[@]}"; do
  IFS='|' read -r label size view_frames flags <<<"$view"
  for threads in 1 2; do
    declare -A memory=() image=() opengl=() difference=()
    for build in "$@"; do
      # shellcheck disable=SC2086 # the flags are words on purpose
      out=$("$build/rastershot" --renderer both --size "$size" --frames "$view_frames" --stats --threads "$threads" \
        --out "$scratch/f" $flags 2>/dev/null)
      software=$(grep '"renderer": "software"' <<<"$out")
      gl=$(grep '"renderer": "opengl"' <<<"$out")
      difference=$(grep '"renderer": "difference"' <<<"$out")
      memory[$build]="$(field medianMs "$software") ($(field minMs "$software"))"
      image[$build]="$(field glImageMedianMs "$software") ($(field glImageMinMs "$software"))"
      opengl[$build]="$(field medianMs "$gl") ($(field minMs "$gl"))"
      difference[$build]="$(field medianMs "$difference") ($(field minMs "$difference"))"
    done
    for measure in memory image opengl difference; do
      # The OpenGL path draws the same frame on every thread count: once is enough.
      [ "$measure" = opengl ] && [ "$threads" != 1 ] && continue
      [ "$measure" = difference ] && [ "$label" = "480 filling" -o "$label" = "start-up view" ] && continue
      declare -n values=$measure
      line="| $label | $threads | $measure |"
      for build in "$@"; do line+=" ${values[$build]} |"; done
      if [ $# -eq 2 ]; then
        line+=" $(awk -v a="${values[$1]%% *}" -v b="${values[$2]%% *}" 'BEGIN { printf "%.2f", b / a }') |"
      fi
      echo "$line"
      unset -n values
    done
    unset memory image opengl difference
  done
done

# The software frame alone, in memory, from each build's benchmark.
echo
echo "raster_bench, median of 3 repetitions in ms (ns per triangle, ns per fragment):"
echo
for build in "$@"; do
  if [ -x "$build/bench/raster_bench" ]; then
    "$build/bench/raster_bench" '--benchmark_filter=^(Grid|Engine)/' --benchmark_repetitions=3 \
      --benchmark_enable_random_interleaving=true --benchmark_min_time=0.05 --benchmark_format=json \
      >"$scratch/bench-$(echo "$build" | tr / _).json" 2>/dev/null || true
  fi
done
python3 - "$scratch" "$@" <<'PYTHON'
import json, os, statistics, sys
scratch, builds = sys.argv[1], sys.argv[2:]
results, order = {}, {}
for build in builds:
    path = os.path.join(scratch, "bench-" + build.replace("/", "_") + ".json")
    runs = {}
    if os.path.exists(path):
        for b in json.load(open(path)).get("benchmarks", []):
            if b.get("run_type") != "iteration" or b.get("error_occurred"):
                continue
            name = b["run_name"].removesuffix("/real_time")
            # Registration order, whatever order the interleaved repetitions ran in.
            place = (b["family_index"], b["per_family_instance_index"])
            order[name] = min(order.get(name, place), place)
            runs.setdefault(name, []).append(b)
    results[build] = runs
def cell(runs):
    if not runs:
        return "-", None
    to_ms = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    ms = statistics.median(r["real_time"] * to_ms[r.get("time_unit", "ms")] for r in runs)
    per = lambda key: statistics.median(r[key] for r in runs) * 1e9
    time = f"{ms:.3g}" if ms < 100 else f"{ms:.0f}"
    return f"{time} ({per('s/triangle'):.0f}, {per('s/fragment'):.1f})", ms
print("| Frame | " + " | ".join(builds) + (" | ratio |" if len(builds) == 2 else " |"))
print("|---|" + "---:|" * len(builds) + ("---:|" if len(builds) == 2 else ""))
for name in sorted(order, key=order.get):
    cells = [cell(results[b].get(name)) for b in builds]
    line = "| " + name + " | " + " | ".join(c[0] for c in cells) + " |"
    if len(builds) == 2:
        a, b = cells[0][1], cells[1][1]
        line += f" {b / a:.2f} |" if a and b else " - |"
    print(line)
PYTHON
