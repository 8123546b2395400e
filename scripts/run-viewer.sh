#!/usr/bin/env bash
# Builds the desktop program and shows a document in it.
#
#   scripts/run-viewer.sh [FILE]
#
# FILE is a text file, an AmigaGuide document or a picture; without one the
# program's own user guide, docs/glimmet.guide, is shown. Installs the Debian
# packages that are missing (apt-get, as root or through sudo), then builds
# the program with CMake and Ninja; it lands at the top of the build folder,
# build/glimmet.
#
# With a display ($DISPLAY set) the program simply runs. Without one it runs
# on a virtual display (Xvfb): the script waits for its window, saves a
# screenshot (GLIMMET_SCREENSHOT names the file, default
# build/glimmet-screenshot.png), prints where it is and ends the program.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$glimmet_root/scripts/install-packages.sh"

echo "== configuring $glimmet_build"
glimmet_configure >/dev/null
echo "== building the viewer"
glimmet_build_targets glimmet

program="$glimmet_build/glimmet"
if [[ ! -x "$program" ]]; then
    echo "run-viewer: the build made no glimmet program" >&2
    exit 1
fi
if [[ $# -eq 0 ]]; then
    set -- "$glimmet_root/docs/glimmet.guide"
fi

if [[ -n "${DISPLAY:-}" ]]; then
    exec "$program" "$@"
fi

# --- No display: a virtual one, a screenshot, and the end ---
shot="${GLIMMET_SCREENSHOT:-$glimmet_build/glimmet-screenshot.png}"
mkdir -p "$(dirname "$shot")"
shot="$(cd "$(dirname "$shot")" && pwd)/$(basename "$shot")"

work="$(mktemp -d)"
xvfb_pid=""
viewer_pid=""
cleanup() {
    [[ -n "$viewer_pid" ]] && kill "$viewer_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to the fifo.
# -noreset keeps it from resetting (and refusing connections meanwhile)
# whenever its last client leaves: a start racing such a reset aborts.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/displayfd" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t 30 display <"$work/displayfd" || true
if [[ -z "$display" ]]; then
    echo "run-viewer: the virtual display did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display"
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR="$work/runtime"
fi
echo "== no display: running the viewer on the virtual display $DISPLAY"

"$program" "$@" &
viewer_pid=$!

if ! timeout 30 xdotool search --sync --name "Glimmet" >/dev/null; then
    echo "run-viewer: the viewer's window did not appear" >&2
    exit 1
fi
if ! kill -0 "$viewer_pid" 2>/dev/null; then
    echo "run-viewer: the viewer ended before its screenshot" >&2
    exit 1
fi
sleep 1 # let the window paint its first frame
import -window root "$shot"
echo "Screenshot of the viewer saved to: $shot"

kill "$viewer_pid" 2>/dev/null || true
wait "$viewer_pid" 2>/dev/null || true
viewer_pid=""
