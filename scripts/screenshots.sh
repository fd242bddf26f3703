#!/usr/bin/env bash
# Renders a sample section in each of the seven skins, and the editor in its set-ups (desktop in
# Vire and Zurezu mode, phone, tablet, settings open, and the desktop's FM, modulation, LFO 3/4
# and wavetable views), in real windows under a virtual X server and writes the pictures to
# docs/images/ (shown by the README).
#   DISPLAY_NUMBER=:77 scripts/screenshots.sh
set -euo pipefail
source "$(dirname "$0")/env.sh"

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    configure -DTQ_BUILD_TESTS=OFF -DTQ_BUILD_BENCH=OFF
fi
cmake --build "$BUILD_DIR" --target tq_skin_screenshots tq_editor_screenshots -j "${JOBS}"

display="${DISPLAY_NUMBER:-:$((90 + RANDOM % 9))}"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

mkdir -p "$ROOT/docs/images"
DISPLAY="$display" "$BUILD_DIR/tools/skin_screenshots/tq_skin_screenshots" "$BUILD_DIR/assets" "$ROOT/docs/images"
DISPLAY="$display" "$BUILD_DIR/tools/editor_screenshots/tq_editor_screenshots" "$BUILD_DIR/assets" "$ROOT/docs/images"
ls "$ROOT/docs/images"/skin_*.png "$ROOT/docs/images"/editor_*.png
