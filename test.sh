#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer preset and runs every test.
# JOBS=N limits the build and the tests to N jobs at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")"
jobs=${JOBS:-$(nproc)}
scripts/install-deps.sh
cmake --preset debug-asan
cmake --build --preset debug-asan -j"$jobs"
ctest --preset debug-asan --output-on-failure -j"$jobs"
