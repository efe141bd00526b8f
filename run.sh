#!/usr/bin/env bash
# Installs what is missing, builds velmora and the libraries it links (release preset; the
# tests and benchmarks are ./test.sh's) and starts it with the given key=value arguments.
# JOBS=N limits the build to N jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")"
jobs=${JOBS:-$(nproc)}
scripts/install-deps.sh
cmake --preset release > /dev/null
cmake --build --preset release -j"$jobs" --target velmora
exec build/release/kzoChess/velmora "$@"
