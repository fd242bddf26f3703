#!/usr/bin/env bash
# The tests under the sanitizers, each kind in a build folder of its own. Our code is instrumented;
# under AddressSanitizer JUCE keeps the Release build's objects (ccache), under ThreadSanitizer it is
# instrumented too (see CMakeLists.txt):
#   address  the unit and threaded suites under AddressSanitizer + UndefinedBehaviorSanitizer
#            (build-asan). By default the suites of the core library (tq_core: the test areas
#            of the folders below the GUI; of the GUI they build only tq_control_updates, which
#            every test program installs); TQ_SANITIZE_SCOPE=all runs every unit suite, the GUI
#            ones included. The fuzz of the loaders (HostileInputs) runs on its own after them, so
#            that its counts (inputs, refused, crashed) stand in the log.
#   thread   the threaded suites (CTest label "threaded": MIDI engine and ports, SysEx, bulk,
#            auto-save, host bridge, state threads) under ThreadSanitizer (build-tsan).
#   host address|thread|undefined
#            the plug-ins and their host validation (ctest -L host, then the display tests under
#            a virtual X server) in build-<kind>.
# Without an argument: address, then thread. Any sanitizer report fails its test.
# Usage: scripts/sanitizers.sh [address|thread|host <kind>] [ctest arguments...]
set -euo pipefail
source "$(dirname "$0")/env.sh"
source "$ROOT/scripts/display.sh"

# Test executables of the core library's areas (the unit and the threaded suites): the address
# run's default scope.
core_tests=(tq_tests_core tq_tests_threaded)
# The suites labelled "threaded".
threaded_tests=(tq_tests_threaded)

# Every report is fatal to its test; leaks of third-party code only are suppressed
# (scripts/lsan.supp). The crash-report tests install their own fault handlers, so ASan leaves
# those signals alone.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:detect_stack_use_after_return=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:report_signal_unsafe=0}"

status=0

# configure_sanitized <dir> <sanitizers> [cmake arguments...]
configure_sanitized() {
    local dir="$1" kind="$2"
    shift 2
    # The Release build holds the line on warnings; instrumented code at -O1 warns on its own.
    BUILD_DIR="$dir" configure -DCMAKE_BUILD_TYPE=Release -DTQ_SANITIZE="$kind" -DTQ_BUILD_BENCH=OFF \
        -DTQ_WARNINGS_AS_ERRORS=OFF "$@"
}

# Tests of executables that were not built (outside the scope) are left out, and those the
# regular expression CTEST_EXCLUDE names.
run_ctest() {
    local dir="$1"
    shift
    local exclude='_NOT_BUILT$'
    [ -n "${CTEST_EXCLUDE:-}" ] && exclude="$exclude|$CTEST_EXCLUDE"
    ( cd "$dir" && env -u DISPLAY ctest -E "$exclude" -j "$JOBS" --output-on-failure --timeout 900 "$@" )
}

run_address() {
    local dir="$ROOT/build-asan"
    configure_sanitized "$dir" address,undefined -DTQ_BUILD_PLUGIN=OFF
    if [ "${TQ_SANITIZE_SCOPE:-core}" = all ]; then
        cmake --build "$dir" -j "$JOBS"
    else
        cmake --build "$dir" -j "$JOBS" --target "${core_tests[@]}"
    fi
    CTEST_EXCLUDE='^HostileInputs[.]' run_ctest "$dir" -L "^(unit|threaded)$" "$@" || status=1
    # The fuzz of every XML and SysEx loader, the host state and the MIDI input, with its counts.
    echo "== Fuzz of the loaders under AddressSanitizer"
    ( cd "$dir" && env -u DISPLAY ./tests/tq_tests_core --gtest_filter='HostileInputs.*' ) || status=1
}

run_thread() {
    local dir="$ROOT/build-tsan"
    configure_sanitized "$dir" thread -DTQ_BUILD_PLUGIN=OFF
    cmake --build "$dir" -j "$JOBS" --target "${threaded_tests[@]}"
    run_ctest "$dir" -L "^threaded$" "$@" || status=1
}

run_host() {
    local kind="${1:?usage: scripts/sanitizers.sh host address|thread|undefined}"
    shift
    local dir="$ROOT/build-$kind"
    "$ROOT/scripts/deps.sh" test
    configure_sanitized "$dir" "$kind"
    cmake --build "$dir" -j "$JOBS" --target test_plugin_binaries test_plugin_display
    ( cd "$dir" && env -u DISPLAY ctest -L host -j "$JOBS" --output-on-failure --timeout 900 "$@" ) || status=1
    local display="$(free_display)"
    start_display "$display" 1600x1000 || status=1
    ( cd "$dir" && DISPLAY="$display" ctest -L display -j 1 --output-on-failure --timeout 900 "$@" ) || status=1
    stop_display
}

what="${1:-both}"
[ $# -gt 0 ] && shift
case "$what" in
    address) "$ROOT/scripts/deps.sh" build; run_address "$@" ;;
    thread) "$ROOT/scripts/deps.sh" build; run_thread "$@" ;;
    both) "$ROOT/scripts/deps.sh" build; run_address "$@"; run_thread "$@" ;;
    host) run_host "$@" ;;
    *) echo "usage: scripts/sanitizers.sh [address|thread|host <kind>] [ctest arguments...]" >&2; exit 2 ;;
esac
exit "$status"
