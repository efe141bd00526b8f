#!/usr/bin/env bash
# Fails when a file includes a library above its own. From the bottom (libraries of
# source-files.sh): dorvbase, qvodbc, tavrile, kzoChess; kzoChess reaches tavrile only from its
# front end (the "\console" command). Tests are held to the rule of the library they test.
# Usage: check-layering.sh [ROOT] (default: the project folder). One grep and one awk pass.
set -euo pipefail
source "$(dirname "$0")/source-files.sh"
root=${1:-"$(dirname "$0")/.."}
cd "$root"

folders=()
for own in "${libraries[@]}"; do
    for folder in "$own" "tests/$own"; do [[ -d $folder ]] && folders+=("$folder"); done
done

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"'
{ ((${#folders[@]} == 0)) || grep -rn --include='*.h' --include='*.cpp' "$include" "${folders[@]}" || true; } |
awk -v libraries="${libraries[*]}" '
BEGIN {
    n = split(libraries, names, " ")
    for (i = 1; i <= n; i++) level[names[i]] = i
}
{
    # grep -n prints FILE:LINE:TEXT; the text may hold colons of its own.
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    text = substr(rest, length(line) + 2)

    own = file; sub(/^tests\//, "", own); sub(/\/.*/, "", own)
    target = text
    if (!sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*"/, "", target)) next
    if (!match(target, /^[A-Za-z]*\//)) next
    target = substr(target, 1, RLENGTH - 1)
    if (!(target in level)) next  # not a library: tests/, support/, helpers

    if (own == "kzoChess" && target == "tavrile" && file ~ /^(tests\/)?kzoChess\/frontend\//) next
    if (level[target] > level[own] || (own == "kzoChess" && target == "tavrile")) {
        print file ":" line ": " own " includes " target ": " text
        faults++
    }
}
END {
    if (faults > 0) {
        print "FAIL: " faults " include(s) against the library order " libraries
        exit 1
    }
    print "PASS: every include points down (" libraries ")"
}'
