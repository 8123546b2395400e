#!/usr/bin/env bash
# The desktop benchmark: the real glimmet on a virtual display (Xvfb).
#
#   bench/gui/run-gui-bench.sh [BUILD_DIR] [SIZES_MB...] [pictures] [big [SIZES_GB...]]
#       e.g. build 1 10 100, or build pictures for the pictures alone, or
#       build big 1 10 for the big texts against glogg alone
#
# BUILD_DIR holds glimmet and the bench_gui_* programs (default: build/ of
# the checkout; build it with `cmake --build build`). Without SIZES_MB,
# "pictures" and "big" it runs 1, 10 and 100 MB and the pictures; with any
# of them, only those. For each size it generates a text of that many megabytes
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
# later.
#
# Big texts ("big", sizes in GB of 10^9 bytes, default 1 and 10): for each
# size and each kind (ascii, utf8: Cyrillic/Greek/CJK on every line, cp1252:
# Windows-1252 bytes 0x80-0xFF that are not UTF-8) make_text writes a
# log-like text (lines of 60 to 120 bytes) into the scratch folder, when
# `df` shows room for it and 2 GB more (else the size is skipped); glimmet
# and glogg then open it in turn, GLIMMET_BENCH_RUNS times each (default 3),
# and the text is removed before the next, so the disk holds one at a time.
# program_watch measures each run, the same way for both programs:
#   - first paint: seconds from the start to the first X damage of any of
#     the program's top-level windows (an empty window counts);
#   - settled: when the program stopped working: the end of the last busy
#     10 ms interval (its threads ran >= 2 ms, or it read >= 1 MiB, took a
#     major fault or waited on the disk), once it has been quiet for 0.5 s
#     after it; last paint: its last X damage up to then;
#   - peak memory in MiB at settling and after the search: "RSS" is the
#     kernel's VmHWM (resident peak; pages of a mapped file count in it, the
#     page cache of read() files does not), "anon" the largest RssAnon seen
#     in the 10 ms samples (anonymous memory alone: no mapped file pages);
#   - find: after settling, the absent text "zqxjkw" is typed (xdotool) into
#     glimmet's Find dialog (Ctrl+F) or glogg's search box (clicked at its
#     place in glogg's default layout on this 1280 x 1024 screen), and the
#     time runs from the delivery of Enter to the settling that follows (the
#     same quiet rule); for glimmet also to the closing of its Find dialog,
#     which comes when its search has ended. glimmet searches ignoring
#     letter case, glogg with its default (a case-sensitive regular
#     expression).
# A run that times out (every wait gives up after GLIMMET_BENCH_TIMEOUT s,
# default 60) or that glimmet refuses (its "Glimmet" message box, e.g. "The
# file is too large to open: ") counts as failed and says why; a search that
# did not start says so. For each text it prints the runs, then a table of
# the medians of both programs and the ratio glimmet/glogg.
# GLIMMET_BENCH_KINDS picks kinds (default "ascii utf8 cp1252"). The file is
# in the page cache after its writing (the runs measure warm reads); other
# work on the machine shows in the figures.
#
# feh and glogg come from bench/gui/packages.txt; the script installs that
# list (scripts/install-packages.sh bench/gui/packages.txt) when one of them
# is missing. Figures only; nothing is checked.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shift || true
sizes=()
pictures=0
big=0
big_sizes=()
for a in "$@"; do
    if [[ "$a" == pictures ]]; then pictures=1
    elif [[ "$a" == big ]]; then big=1
    elif [[ $big -eq 1 ]]; then big_sizes+=("$a")
    else sizes+=("$a"); fi
done
[[ $# -gt 0 ]] || { sizes=(1 10 100); pictures=1; }
[[ $big -eq 0 || ${#big_sizes[@]} -gt 0 ]] || big_sizes=(1 10)
runs="${GLIMMET_BENCH_RUNS:-3}"
run_timeout="${GLIMMET_BENCH_TIMEOUT:-60}"
read -r -a kinds <<<"${GLIMMET_BENCH_KINDS:-ascii utf8 cp1252}"

needed=(glimmet)
[[ ${#sizes[@]} -eq 0 ]] || needed+=(bench/gui/bench_gui_first_damage bench/gui/bench_gui_decode_floor \
    bench/gui/bench_gui_latency)
[[ $pictures -eq 0 ]] || needed+=(bench/gui/bench_gui_first_damage bench/gui/bench_gui_make_picture)
[[ $big -eq 0 ]] || needed+=(bench/gui/bench_gui_program_watch bench/gui/bench_gui_make_text)
for p in "${needed[@]}"; do
    [[ -x "$build/$p" ]] || { echo "missing $build/$p: build it first" >&2; exit 2; }
done
tools=()
[[ $pictures -eq 0 ]] || tools+=(feh)
[[ $big -eq 0 ]] || tools+=(glogg xdotool)
for t in "${tools[@]}"; do
    if ! command -v "$t" >/dev/null; then # xdotool is in the main list, feh and glogg in the bench's
        "$root/scripts/install-packages.sh"
        "$root/scripts/install-packages.sh" "$root/bench/gui/packages.txt"
    fi
    command -v "$t" >/dev/null || { echo "missing $t: scripts/install-packages.sh bench/gui/packages.txt" >&2; exit 2; }
done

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

# --- Big texts against glogg -------------------------------------------------

absent=zqxjkw # make_text never writes it: a search reads the whole text

# big_run PROGRAM FILE OUT: one run of glimmet or glogg on FILE, measured by
# program_watch into OUT (its "key value" lines and "status N"), each
# program with a fresh home of its own in the scratch folder.
big_run() {
    local program="$1" file="$2" out="$3" home="$scratch/home-$1" status=0
    rm -rf "$home"
    mkdir -p "$home"
    local cmd=("$build/bench/gui/bench_gui_program_watch" --timeout "$run_timeout")
    if [[ "$program" == glimmet ]]; then
        cmd+=(--fail-title Glimmet --find-glimmet "$absent" "$scratch/glimmet" "$file")
    else
        cmd+=(--find-glogg "$absent" glogg -m -n "$file")
    fi
    # Each wait inside has its own timeout; this one guards the whole run.
    HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout $((run_timeout * 4)) "${cmd[@]}" >"$out" 2>/dev/null ||
        status=$?
    echo "status $status" >>"$out"
    [[ $status -ne 124 ]] || echo "error the run did not end within $((run_timeout * 4)) s" >>"$out"
}

# big_runs_line OUT: one run's figures on one line.
big_runs_line() {
    awk '$1 == "error" { sub(/^error /, ""); err = $0; next }
         { v[$1] = $2 }
         END {
             if (v["status"] == 3) { print "FAILED: " err; exit }
             if (v["find_busy"] == "0") { # the search did not start
                 delete v["find"]
                 delete v["find_closed"]
             }
             s = sprintf("first %s  settled %s  RSS %s  anon %s MiB  find %s", f(v["first_paint"]),
                         f(v["settled"]), m(v["hwm_open_kb"]), m(v["anon_peak_open_kb"]), f(v["find"]))
             if ("find_closed" in v) s = s sprintf(" (dialog %s)", f(v["find_closed"]))
             if (err != "") s = s "  FAILED: " err
             print s
         }
         function f(x) { return x == "" ? "-" : sprintf("%.3f s", x) }
         function m(x) { return x == "" ? "-" : sprintf("%.0f", x / 1024) }' "$1"
}

# big_table: the medians of both programs' runs ($scratch/run.PROGRAM.N)
# and their ratio. A refused run (status 3) gives no figures.
big_table() {
    awk -v runs="$runs" '
        FNR == 1 { p = FILENAME; sub(/.*run\./, "", p); sub(/\..*/, "", p); file = FILENAME }
        { line[file] = line[file] "\n" $0 }
        $1 == "status" { st[file] = $2; prog[file] = p }
        END {
            for (fl in st) {
                if (st[fl] == 0) ok[prog[fl]]++
                if (st[fl] == 3) continue
                idle = line[fl] ~ /\nfind_busy 0/ # the search did not start: no find figures
                n = split(line[fl], ls, "\n")
                for (i = 1; i <= n; i++) {
                    split(ls[i], kv, " ")
                    if (idle && kv[1] ~ /^find/) continue
                    if (kv[1] != "" && kv[1] != "status" && kv[1] != "error" && kv[1] != "window" && kv[2] != "")
                        vals[prog[fl], kv[1]] = vals[prog[fl], kv[1]] " " kv[2]
                }
            }
            printf "  %-28s %12s %12s %14s\n", "medians", "glimmet", "glogg", "glimmet/glogg"
            row("first paint (s)", "first_paint", 1)
            row("settled (s)", "settled", 1)
            row("last paint (s)", "last_paint", 1)
            row("peak RSS open (MiB)", "hwm_open_kb", 1024)
            row("peak anon open (MiB)", "anon_peak_open_kb", 1024)
            row("find (s)", "find", 1)
            row("  Find dialog closed (s)", "find_closed", 1)
            row("peak RSS after find (MiB)", "hwm_kb", 1024)
            row("peak anon after find (MiB)", "anon_peak_kb", 1024)
            printf "  %-28s %12s %12s\n", "complete runs", (ok["glimmet"] + 0) "/" runs, (ok["glogg"] + 0) "/" runs
        }
        function median(list,    a, n, i, j, t) {
            n = split(list, a, " ")
            if (n == 0) return ""
            for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        function show(x, scale) {
            if (x == "") return "-"
            return scale == 1 ? sprintf("%.3f", x) : sprintf("%.0f", x / scale)
        }
        function row(name, key, scale,    g, l, r) {
            g = median(vals["glimmet", key]); l = median(vals["glogg", key])
            r = (g != "" && l != "" && l + 0 > 0) ? sprintf("%.2fx", g / l) : "-"
            printf "  %-28s %12s %12s %14s\n", name, show(g, scale), show(l, scale), r
        }' "$scratch"/run.*
}

# measure_big GB KIND: one text, generated, measured and removed.
measure_big() {
    local gb="$1" kind="$2" file="$scratch/big.txt" bytes avail lines t0 t1 r p
    bytes=$(awk -v g="$gb" 'BEGIN { printf "%.0f", g * 1e9 }')
    avail=$(df -B1 --output=avail "$scratch" | tail -n 1)
    if awk -v a="$avail" -v b="$bytes" 'BEGIN { exit !(a < b + 2e9) }'; then
        echo "== ${gb} GB $kind: skipped, $((avail / 1000000)) MB free in $scratch"
        return
    fi
    t0=$(date +%s.%N)
    if ! lines=$("$build/bench/gui/bench_gui_make_text" "$file" "$bytes" "$kind"); then
        echo "== ${gb} GB $kind: the text could not be written"
        rm -f "$file"
        return
    fi
    t1=$(date +%s.%N)
    awk -v g="$gb" -v k="$kind" -v b="$bytes" -v l="$lines" -v t="$(awk -v a="$t0" -v b="$t1" 'BEGIN{print b-a}')" \
        -v n="$runs" 'BEGIN { printf "== %s GB %s: %s bytes, %s lines, written in %.1f s; %d runs each, turn about\n", g, k, b, l, t, n }'
    rm -f "$scratch"/run.*
    for ((r = 1; r <= runs; r++)); do
        for p in glimmet glogg; do
            big_run "$p" "$file" "$scratch/run.$p.$r"
            printf '  run %d %-7s %s\n' "$r" "$p" "$(big_runs_line "$scratch/run.$p.$r")"
        done
    done
    big_table
    rm -f "$file" "$scratch"/run.*
}

if [[ $big -eq 1 ]]; then
    echo "== big texts: glimmet from $build against $(glogg --version 2>/dev/null | sed -n 1p)"
    for gb in "${big_sizes[@]}"; do
        for kind in "${kinds[@]}"; do
            measure_big "$gb" "$kind"
        done
    done
fi
