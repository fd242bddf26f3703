#!/usr/bin/env bash
# Builds the tuning-file fuzzer with AddressSanitizer and UndefinedBehaviorSanitizer (the tuning
# readers and JUCE's core module only, in build-fuzz/) and runs it. Not part of CI.
# Usage: scripts/fuzz_tuning.sh [iterations (default 1000000)] [seed]
set -euo pipefail
source "$(dirname "$0")/env.sh"
out="$ROOT/build-fuzz"
mkdir -p "$out"
modules=/usr/share/juce/modules
flags=(-std=c++17 -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined
       -I"$ROOT/src" -I"$modules"
       -DJUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 -DJUCE_MODULE_AVAILABLE_juce_core=1
       -DJUCE_STANDALONE_APPLICATION=1 -DJUCE_USE_CURL=0 -DNDEBUG=1)
compile() { # source object
    if [ ! -f "$2" ] || [ "$1" -nt "$2" ]; then
        ${CXX:-g++} "${flags[@]}" -c "$1" -o "$2"
    fi
}
compile "$modules/juce_core/juce_core.cpp" "$out/juce_core.o"
objects=("$out/juce_core.o")
for src in tuning/TuningFiles.cpp midi/mts/TuningTable.cpp midi/mts/MtsDump.cpp; do
    obj="$out/$(basename "${src%.cpp}").o"
    ${CXX:-g++} "${flags[@]}" -c "$ROOT/src/$src" -o "$obj"
    objects+=("$obj")
done
${CXX:-g++} "${flags[@]}" -c "$ROOT/tests/fuzz/fuzz_tuning.cpp" -o "$out/fuzz_tuning.o"
${CXX:-g++} "${flags[@]}" "${objects[@]}" "$out/fuzz_tuning.o" -o "$out/fuzz_tuning" -lpthread -ldl -lrt -lz

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$out/fuzz_tuning" "$ROOT/tests/tuning/fixtures" "${1:-1000000}" "${2:-20261214}"
