#!/usr/bin/env bash
# Renders a sample section in each of the seven skins, and takes the editor's pictures from the
# product walk: the standalone program started as a user starts it under a virtual X server with a
# window manager, driven through its window (tests/product). The pictures go to docs/images/ (shown
# by the README): the main view at the first start, the settings panel open under it, every view
# of the main selector and every page of the side panel; then, from the window's door tests
# (tests/doors, the standalone's window composed as the program composes it, on the same display),
# the Perform, User and Keys views, the user page's edit face, the MIDI monitor and the motion and
# step-sequencer pages. They are copied only when the walks pass; the walks' own pictures stay in
# build/product_walk/ either way.
#   DISPLAY_NUMBER=:77 scripts/screenshots.sh
set -euo pipefail
source "$(dirname "$0")/env.sh"
source "$ROOT/scripts/display.sh"

"$ROOT/scripts/deps.sh" test
if [ ! -f "$BUILD_DIR/build.ninja" ] || ! grep -q "^TQ_BUILD_TESTS:BOOL=ON" "$BUILD_DIR/CMakeCache.txt"; then
    if [ -f "$BUILD_DIR/build.ninja" ]; then configure -DTQ_BUILD_TESTS=ON; else configure -DTQ_BUILD_TESTS=ON -DTQ_BUILD_BENCH=OFF; fi
fi
cmake --build "$BUILD_DIR" --target tq_skin_screenshots test_product_walk test_product_doors -j "${JOBS}"

display="${DISPLAY_NUMBER:-$(free_display)}"
trap stop_display EXIT
start_display "$display"

mkdir -p "$ROOT/docs/images"
DISPLAY="$display" "$BUILD_DIR/tools/skin_screenshots/tq_skin_screenshots" "$BUILD_DIR/assets" "$ROOT/docs/images"

start_window_manager "$display"
walk="$BUILD_DIR/product_walk/Standalone"
if ! DISPLAY="$display" "$BUILD_DIR/tests/product/test_product_walk" \
        --gtest_filter='Products/ProductWalk.FirstStart/Standalone:Products/ProductWalk.SecondStart/Standalone:ProductViews.Standalone'; then
    echo "The product walk failed: docs/images keeps its editor pictures (this run's are in $walk)." >&2
    exit 1
fi
doors="$BUILD_DIR/product_walk/doors"
rm -rf "$doors" && mkdir -p "$doors"
if ! (cd "$BUILD_DIR/tests/doors" && DISPLAY="$display" TQ_WALK_PICTURES="$doors" ./test_product_doors \
        --gtest_filter='ProductDoors.ThePerformSetting*:ProductDoors.TheMotionAndSequencer*:ProductDoors.TheUserViewsEditFace*:ProductWindowLayout.TheMidiMonitor*'); then
    echo "The door tests failed: docs/images keeps its pictures of their views (this run's are in $doors)." >&2
    exit 1
fi

# The walk's pictures under the names the README shows.
while read -r picture name; do
    cp "$walk/$picture" "$ROOT/docs/images/$name"
done <<'PICTURES'
first_start/01_first_start.png editor_first_start.png
first_start/02_help_put_away.png editor_vire.png
second_start/03_settings.png editor_settings.png
views/03_modulation.png editor_modulation.png
views/05_fm.png editor_fm.png
views/07_lfo34.png editor_lfo34.png
views/09_wavetables.png editor_wavetables.png
views/11_dozara.png editor_dozara.png
views/13_tuning.png editor_tuning.png
views/15_xy_performance.png editor_xy_performance.png
views/17_randomise_morph.png editor_randomise_morph.png
views/19_favourites.png editor_favourites.png
views/21_browse.png editor_browse.png
PICTURES
while read -r picture name; do
    cp "$doors/$picture" "$ROOT/docs/images/$name"
done <<'PICTURES'
view_Perform.png editor_perform.png
view_User.png editor_user.png
user_view_edit_face.png editor_user_edit.png
view_Keys.png editor_keys.png
MIDI_monitor_view.png editor_midi_monitor.png
view_motion_MS.png editor_motion_seq.png
PICTURES
ls "$ROOT/docs/images"/skin_*.png "$ROOT/docs/images"/editor_*.png
