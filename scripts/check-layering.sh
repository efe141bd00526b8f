#!/usr/bin/env bash
# Fails when a file includes a library above its own. From the bottom: dorvbase, qvodbc,
# tavrile, kzoChess; kzoChess reaches tavrile only from its front end (the "\console"
# command). Tests are held to the rule of the library they test.
set -euo pipefail
cd "$(dirname "$0")/.."

libraries=(dorvbase qvodbc tavrile kzoChess)
# Levels in a table and includes matched in the shell: no process per line, so the check
# stays quick on a busy machine.
declare -A levels
for i in "${!libraries[@]}"; do levels[${libraries[$i]}]=$i; done
includePattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([A-Za-z]*)/'

faults=0
for own in "${libraries[@]}"; do
    ownLevel=${levels[$own]}
    for folder in "$own" "tests/$own"; do
        [[ -d $folder ]] || continue
        while IFS=: read -r file line text; do
            [[ $text =~ $includePattern ]] || continue
            target=${BASH_REMATCH[1]}
            [[ -n ${levels[$target]+set} ]] || continue  # not a library: tests/, support/, helpers
            targetLevel=${levels[$target]}
            if [[ $own == kzoChess && $target == tavrile && ($file == kzoChess/frontend/* || $file == tests/kzoChess/frontend/*) ]]; then
                continue
            fi
            if ((targetLevel > ownLevel)) || [[ $own == kzoChess && $target == tavrile ]]; then
                echo "$file:$line: $own includes $target: $text"
                faults=$((faults + 1))
            fi
        done < <(grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" || true)
    done
done
if ((faults > 0)); then
    echo "FAIL: $faults include(s) against the library order ${libraries[*]}"
    exit 1
fi
echo "PASS: every include points down (${libraries[*]})"
