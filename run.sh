#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts velmora with
# the given key=value arguments.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset release > /dev/null
cmake --build --preset release
exec build/release/kzoChess/velmora "$@"
