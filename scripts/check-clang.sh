#!/usr/bin/env bash
# check-clang.sh
# Builds the whole tree (libraries, program, tools, tests, benchmarks) with clang, warnings as
# errors (the clang preset), and runs every test on that build: g++ alone accepts some C++20
# that clang refuses. JOBS=N limits the build and the tests to N jobs at once (default: every
# core). Reports the time of each phase; exits non-zero when a phase fails.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
command -v clang++ > /dev/null ||
    { echo "clang++ is missing: sudo apt-get install -y --no-install-recommends clang" >&2; exit 1; }

# Runs a phase and reports its time in seconds.
phase() {
    local name=$1 start=$SECONDS
    shift
    "$@"
    echo "check-clang: $name passed in $((SECONDS - start)) s"
}

phase configure cmake --preset clang
phase build cmake --build --preset clang -j"$jobs"
phase tests ctest --preset clang --output-on-failure -j"$jobs"
