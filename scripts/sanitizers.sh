#!/usr/bin/env bash
# The unit tests under AddressSanitizer + UndefinedBehaviorSanitizer, and the threaded suites
# (CTest label "threaded": MIDI engine, SysEx, bulk, auto-save, host bridge) under
# ThreadSanitizer, each in a build folder of its own (build-asan, build-tsan: JUCE is rebuilt
# with the sanitizer once, ccache keeps it). Any sanitizer report fails its test.
# Usage: scripts/sanitizers.sh [address|thread]   (both without an argument)
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/deps.sh" build

status=0

run_address() {
    local dir="$ROOT/build-asan"
    BUILD_DIR="$dir" configure -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_SANITIZE=address,undefined \
        -DTQ_BUILD_PLUGIN=OFF -DTQ_BUILD_BENCH=OFF
    cmake --build "$dir" -j "$JOBS"
    # Leak reports of third-party code only are suppressed (scripts/lsan.supp). The crash-report
    # tests install their own fault handlers, so ASan leaves those signals alone.
    ( cd "$dir" &&
      ASAN_OPTIONS="detect_leaks=1:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:detect_stack_use_after_return=0" \
      LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0" \
      UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
      env -u DISPLAY ctest -L "^(unit|threaded)$" -j "$JOBS" --output-on-failure --timeout 900 ) || status=1
}

run_thread() {
    local dir="$ROOT/build-tsan"
    BUILD_DIR="$dir" configure -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_SANITIZE=thread \
        -DTQ_BUILD_PLUGIN=OFF -DTQ_BUILD_BENCH=OFF
    cmake --build "$dir" -j "$JOBS" --target test_midi test_sysex test_bulk test_autosave test_hostbridge
    ( cd "$dir" &&
      TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:report_signal_unsafe=0" \
      env -u DISPLAY ctest -L "^threaded$" -j "$JOBS" --output-on-failure --timeout 900 ) || status=1
}

case "${1:-both}" in
    address) run_address ;;
    thread) run_thread ;;
    both) run_address; run_thread ;;
    *) echo "usage: scripts/sanitizers.sh [address|thread]" >&2; exit 2 ;;
esac
exit "$status"
