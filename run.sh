#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts velmora with
# the given key=value arguments. JOBS=N limits the build to N jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")"
jobs=${JOBS:-$(nproc)}
scripts/install-deps.sh
cmake --preset release > /dev/null
cmake --build --preset release -j"$jobs"
exec build/release/kzoChess/velmora "$@"
