#!/usr/bin/env bash
# Makes a Debian machine ready to build and test Velmora: installs only the packages that are
# missing. As root it installs them all. Otherwise a missing required package stops it with the
# command to run, and missing optional ones are only named: the tests that need them skip.
set -euo pipefail

# The compiler and build tools, the test and benchmark libraries, zlib, ODBC with the SQLite
# driver, and the PostgreSQL server and driver of the database tests.
required=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
          libsqlite3-dev unixodbc-dev odbcinst libsqliteodbc postgresql odbc-postgresql)
# xboard under a private X server, and the outside engines and tools that games are played
# against or checked with.
optional=(xboard xvfb xauth fairymax hoichess phalanx sjeng stockfish pgn-extract)

# The packages of the list that are not installed.
missing() {
    local p status
    for p in "$@"; do
        status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
        [[ "$status" == "install ok installed" ]] || echo "$p"
    done
}

mapfile -t missingRequired < <(missing "${required[@]}")
mapfile -t missingOptional < <(missing "${optional[@]}")
missingAll=("${missingRequired[@]}" "${missingOptional[@]}")
[[ ${#missingAll[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q < /dev/null
    apt-get install -y -q --no-install-recommends "${missingAll[@]}" < /dev/null
    exit 0
fi

install="sudo apt-get update && sudo apt-get install -y --no-install-recommends"
if [[ ${#missingRequired[@]} -gt 0 ]]; then
    echo "Missing packages needed to build and test: ${missingRequired[*]}" >&2
    echo "Run: $install ${missingAll[*]}" >&2
    exit 1
fi
echo "Note: optional packages not installed: ${missingOptional[*]}" >&2
echo "The tests that need them are skipped. To install them: $install ${missingOptional[*]}" >&2
