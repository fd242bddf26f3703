#!/usr/bin/env bash
# Builds everything (plug-ins, tests, benchmarks) and runs every test through CTest. Tests that
# need a display run under a virtual X server started here; the others run without one. After the
# display tests the product walk (label "product") drives the built programs on the same server
# with a window manager started on it, as a user's desktop has one, and so do the journeys (label
# "journeys": seeded random user journeys through the standalone window), two at a time on that
# server and a second one with its own window manager. The DAW sessions (label "daw")
# run Ardour's headless session tool, which the test dependencies install: there they must run.
set -euo pipefail
source "$(dirname "$0")/env.sh"
source "$ROOT/scripts/display.sh"

"$ROOT/scripts/deps.sh" test
configure -DTQ_BUILD_TESTS=ON -DTQ_BUILD_BENCH=ON
cmake --build "$BUILD_DIR" -j "$JOBS"

cd "$BUILD_DIR"
status=0
env -u DISPLAY ctest -LE "display|product|journeys|daw" -j "$JOBS" --output-on-failure --timeout 600 || status=1
env -u DISPLAY TQ_REQUIRE_ARDOUR=1 ctest -L daw -j "$JOBS" --output-on-failure --timeout 600 || status=1

if ctest -N -L "display|product|journeys" | grep -q "Total Tests: [1-9]"; then
    display="$(free_display)"
    trap stop_display EXIT
    start_display "$display" || status=1
    DISPLAY="$display" ctest -L display -j 1 --output-on-failure --timeout 600 || status=1

    if ctest -N -L "product|journeys" | grep -q "Total Tests: [1-9]"; then
        start_window_manager "$display" || status=1
        DISPLAY="$display" ctest -L product -j 1 --output-on-failure --timeout 600 || status=1
        # The journeys run two at a time, each on an X server with a window manager of its own:
        # CTest hands each journey one of the displays the resource file names (its "displays").
        # A second display that does not start leaves the journeys to the first, one at a time.
        journey_displays=("$display")
        second="$(free_display)"
        if start_display "$second" && start_window_manager "$second"; then
            journey_displays+=("$second")
        fi
        resources="$(mktemp)"
        ids=""
        for d in "${journey_displays[@]}"; do
            ids="${ids:+$ids,}{\"id\": \"${d#:}\", \"slots\": 1}"
        done
        echo "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"displays\": [$ids]}]}" >"$resources"
        # Each journey program adds what it waited for to the tally: the label's total follows.
        tally="$(mktemp)"
        journeys_start=$SECONDS
        DISPLAY="$display" TQ_JOURNEY_TALLY="$tally" ctest -L journeys -j "${#journey_displays[@]}" \
            --resource-spec-file "$resources" --output-on-failure --timeout 600 || status=1
        echo "journeys: $((SECONDS - journeys_start)) s on ${#journey_displays[@]} displays"
        rm -f "$resources"
        awk '{ s += $1; d += $2; r += $3 } END { printf "journeys waited for the X server: %d X syncs, %d input deliveries, %d wait rounds\n", s, d, r }' "$tally"
        rm -f "$tally"
        # A failed journey names its seed and the command that reruns it: keep those lines for the
        # end of the run, where they are read, since fresh seeds differ from run to run.
        rm -f journey_failures.txt
        grep -h -E "journey seed [0-9]+ .*fails|rerun: TQ_JOURNEY_SEED" Testing/Temporary/LastTest*.log 2>/dev/null |
            sort -u > journey_failures.txt || true
    fi
fi

echo
echo "== CTest summary =="
ctest -N | tail -1
if [ "$status" -eq 0 ]; then echo "All tests passed."; else echo "Some tests FAILED."; fi
if [ -s journey_failures.txt ]; then
    echo "failed journeys:"
    cat journey_failures.txt
fi
exit "$status"
