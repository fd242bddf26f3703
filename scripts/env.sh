# Shared build settings, sourced by the other scripts.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
JOBS="${JOBS:-$(nproc)}"
# ccache hits across clones need paths relative to the checkout and no __DATE__/__TIME__ misses.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_SLOPPINESS="time_macros"
# The sanitizer builds carry line tables (-g1); without this the working folder would be part of
# their cache key and a new clone would miss.
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
# Each test case runs in a data folder of its own, which the first start fills with the factory
# patch files: in memory (when it has room) that costs the tests less system time than a disk.
if [ -z "${TQ_TEST_TEMP:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
   [ "$(df --output=avail -k /dev/shm 2>/dev/null | tail -1)" -gt 2000000 ] 2>/dev/null; then
    export TQ_TEST_TEMP=/dev/shm
fi

# TQ_WARNINGS_AS_ERRORS=ON in the environment (CI sets it) makes a warning in our code fail the build.
configure() {
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTQ_WARNINGS_AS_ERRORS="${TQ_WARNINGS_AS_ERRORS:-OFF}" "$@"
}
