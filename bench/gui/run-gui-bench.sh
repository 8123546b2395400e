#!/usr/bin/env bash
# The desktop benchmark: the real glimmet on a virtual display (Xvfb).
#
#   bench/gui/run-gui-bench.sh [BUILD_DIR] [SIZES_MB...] [pictures]
#       e.g. build 1 10 100, or build pictures for the pictures alone
#
# BUILD_DIR holds glimmet and the bench_gui_* programs (default: build/ of
# the checkout; build it with `cmake --build build`). Without SIZES_MB and
# "pictures" it runs all: 1, 10 and 100 MB and the pictures; with any of
# them, only those. For each size it generates a text of that many megabytes
# (lines of 40 to 100 characters, a marker near the end) in a scratch
# folder, and one line of 10 MB without a line end, then prints:
#   - first paint: seconds from glimmet's start to the first X damage of its
#     window, the read+decode floor of the same file in the same run, and
#     their ratio (best of 3 runs each);
#   - peak memory (VmHWM) when the window first shows and 0.5 s later, as
#     megabytes and as a multiple of the file's size;
#   - gui_latency's figures: milliseconds to the model and to the screen.
# The pictures (a 4000 x 4000 BMP, a 6000 x 4000 PNG and a 6000 x 4000 JPG,
# made by make_picture) are shown by glimmet and by feh in the same run,
# turn about, and it prints for each: first paint of both (best of 3) and
# their ratio, and both programs' peak memory at first paint and 0.5 s
# later. feh comes from bench/gui/packages.txt
# (scripts/install-packages.sh bench/gui/packages.txt).
# Figures only; nothing is checked.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shift || true
sizes=()
pictures=0
for a in "$@"; do
    if [[ "$a" == pictures ]]; then pictures=1; else sizes+=("$a"); fi
done
[[ $# -gt 0 ]] || { sizes=(1 10 100); pictures=1; }

for p in glimmet bench/gui/bench_gui_first_damage bench/gui/bench_gui_decode_floor bench/gui/bench_gui_latency \
    bench/gui/bench_gui_make_picture; do
    [[ -x "$build/$p" ]] || { echo "missing $build/$p: build it first" >&2; exit 2; }
done
if [[ $pictures -eq 1 ]] && ! command -v feh >/dev/null; then
    echo "missing feh: scripts/install-packages.sh bench/gui/packages.txt" >&2
    exit 2
fi

scratch="$(mktemp -d)"
xvfb_pid=
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display number and tells it on a pipe.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 display <&"$fd"
export DISPLAY=":$display"
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    mkdir -m 700 "$scratch/runtime"
    export XDG_RUNTIME_DIR="$scratch/runtime"
fi
export QT_QPA_PLATFORM=xcb

generate() { # generate FILE MEGABYTES [single]
    python3 - "$@" <<'PY'
import random, sys
path, mb = sys.argv[1], int(sys.argv[2])
single = len(sys.argv) > 3
rnd = random.Random(42)
words = [w for w in "the quick brown fox jumps over a lazy dog while seven bright "
         "amigas hum quietly in their cases and old guides wait for a reader".split()]
size = mb * 1000 * 1000
out = []
n = 0
while n < size - 200:
    line = []
    target = rnd.randint(40, 100)
    length = 0
    while length < target:
        w = rnd.choice(words)
        line.append(w)
        length += len(w) + 1
    s = " ".join(line) + (" " if single else "\n")
    out.append(s)
    n += len(s)
    if n >= size - 3000 and "GLIMMETMARK" not in out[-2]:
        out.append("GLIMMETMARK ")
with open(path, "w") as f:
    f.write("".join(out))
PY
}

cp "$build/glimmet" "$scratch/glimmet" # placement files land beside it, in the scratch folder
best_of_3() { # best_of_3 COMMAND...: the run with the smallest first field
    local best="" line
    for _ in 1 2 3; do
        line="$("$@" | tr '\n' ' ')"
        if [[ -z "$best" ]] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN{exit !(a<b)}'; then
            best="$line"
        fi
    done
    echo "$best"
}

measure() { # measure LABEL FILE
    local label="$1" file="$2" bytes floor shown
    bytes=$(stat -c %s "$file")
    floor=$(best_of_3 "$build/bench/gui/bench_gui_decode_floor" "$file")
    shown=$(best_of_3 "$build/bench/gui/bench_gui_first_damage" "$scratch/glimmet" "$file")
    read -r ft _ <<<"$floor"
    read -r st hwm1 hwm2 <<<"$shown"
    awk -v l="$label" -v ft="$ft" -v st="$st" -v h1="$hwm1" -v h2="$hwm2" -v b="$bytes" 'BEGIN{
        printf "%-14s first paint %.3f s   floor %.3f s   ratio %.1fx\n", l, st, ft, st/ft;
        printf "%-14s peak memory %.0f MB at first paint, %.0f MB 0.5 s later = %.1fx the file\n",
               l, h1/1024, h2/1024, h2*1024/b }'
    "$build/bench/gui/bench_gui_latency" "$file" | sed "s/^/$label  /" | awk '{
        if (NF >= 4) printf "%-14s %-18s model %8s ms   screen %8s ms%s\n", $1, $2, $3, $4,
            (NF >= 7 ? sprintf("   (first key: %s / %s ms)", $6, $7) : "") }'
}

# measure_picture LABEL FILE: glimmet and feh in turn, three times each.
measure_picture() {
    local label="$1" file="$2" g="" f="" line
    for _ in 1 2 3; do
        line="$("$build/bench/gui/bench_gui_first_damage" "$scratch/glimmet" "$file" | tr '\n' ' ')"
        if [[ -z "$g" ]] || awk -v a="${line%% *}" -v b="${g%% *}" 'BEGIN{exit !(a<b)}'; then g="$line"; fi
        line="$("$build/bench/gui/bench_gui_first_damage" feh "$file" | tr '\n' ' ')"
        if [[ -z "$f" ]] || awk -v a="${line%% *}" -v b="${f%% *}" 'BEGIN{exit !(a<b)}'; then f="$line"; fi
    done
    read -r gt gh1 gh2 <<<"$g"
    read -r ft fh1 fh2 <<<"$f"
    awk -v l="$label" -v gt="$gt" -v ft="$ft" -v g1="$gh1" -v g2="$gh2" -v f1="$fh1" -v f2="$fh2" 'BEGIN{
        printf "%-14s first paint glimmet %.3f s   feh %.3f s   ratio %.2fx\n", l, gt, ft, gt/ft;
        printf "%-14s peak memory glimmet %.0f / %.0f MB   feh %.0f / %.0f MB (at first paint / 0.5 s later)\n",
               l, g1/1024, g2/1024, f1/1024, f2/1024 }'
}

echo "== glimmet from $build"
if [[ $pictures -eq 1 ]]; then
    for picture in "bmp 4000 4000" "png 6000 4000" "jpg 6000 4000"; do
        read -r ext w h <<<"$picture"
        "$build/bench/gui/bench_gui_make_picture" "$scratch/picture.$ext" "$w" "$h"
        measure_picture "${w}x${h}.$ext" "$scratch/picture.$ext"
        rm -f "$scratch/picture.$ext"
    done
fi
for mb in "${sizes[@]}"; do
    generate "$scratch/text$mb.txt" "$mb"
    measure "${mb}MB" "$scratch/text$mb.txt"
    rm -f "$scratch/text$mb.txt"
done
if [[ ${#sizes[@]} -gt 0 ]]; then
    generate "$scratch/line10.txt" 10 single
    measure "10MB-one-line" "$scratch/line10.txt"
fi
