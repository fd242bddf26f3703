#!/usr/bin/env bash
# Builds the plug-ins and their host validation with a sanitizer, in a build folder of its own
# (build-address, build-thread, ...), and runs the host tests: the headless ones without a display,
# the editor ones under a virtual X server. Not part of CI: it rebuilds JUCE with the sanitizer.
# Usage: scripts/sanitize.sh address|thread|undefined [ctest arguments...]
set -euo pipefail
kind="${1:?usage: scripts/sanitize.sh address|thread|undefined [ctest arguments...]}"
shift
source "$(dirname "$0")/env.sh"
BUILD_DIR="$ROOT/build-$kind"

"$ROOT/scripts/deps.sh" test
configure -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_SANITIZE="$kind" -DTQ_BUILD_BENCH=OFF
cmake --build "$BUILD_DIR" -j "$JOBS" --target test_plugin_binaries test_plugin_display

# Reports go to the test output; every test keeps running after a report so one run shows all.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=0:detect_stack_use_after_return=0}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=0:second_deadlock_stack=1:report_signal_unsafe=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

cd "$BUILD_DIR"
status=0
env -u DISPLAY ctest -L host -j "$JOBS" --output-on-failure --timeout 900 "$@" || status=1

display=":$((90 + RANDOM % 9))"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY="$display" ctest -L display -j 1 --output-on-failure --timeout 900 "$@" || status=1
exit "$status"
