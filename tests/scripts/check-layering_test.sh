#!/usr/bin/env bash
# check-layering_test.sh: the include-order check fails on a tree with upward includes, names
# each of them, and passes the same tree once they are gone.
set -u
check=$(realpath -e "$(dirname "$0")/../../scripts/check-layering.sh") || exit 1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree"/{dorvbase/text,kzoChess/engine,kzoChess/frontend,tests/qvodbc}
echo '#include "tavrile/archive/clsArchivio.h"' > "$tree/dorvbase/text/Up.cpp"
echo '  #  include "tavrile/x.h"  // a: b' > "$tree/kzoChess/engine/Side.h"
echo '#include "tavrile/x.h"' > "$tree/kzoChess/frontend/Console.cpp"  # allowed
printf '#include <vector>\n#include "dorvbase/x.h"\n#include "kzoChess/y.h"\n' \
    > "$tree/tests/qvodbc/Up_test.cpp"

out=$("$check" "$tree") && { echo "FAIL: upward includes passed"; exit 1; }
expected=(
    'dorvbase/text/Up.cpp:1: dorvbase includes tavrile: #include "tavrile/archive/clsArchivio.h"'
    'kzoChess/engine/Side.h:1: kzoChess includes tavrile:   #  include "tavrile/x.h"  // a: b'
    'tests/qvodbc/Up_test.cpp:3: qvodbc includes kzoChess: #include "kzoChess/y.h"'
    'FAIL: 3 include(s) against the library order dorvbase qvodbc tavrile kzoChess'
)
for line in "${expected[@]}"; do
    grep -qxF "$line" <<<"$out" || { echo "FAIL: missing line: $line"; echo "$out"; exit 1; }
done

rm "$tree/dorvbase/text/Up.cpp" "$tree/kzoChess/engine/Side.h" "$tree/tests/qvodbc/Up_test.cpp"
"$check" "$tree" || { echo "FAIL: a clean tree failed"; exit 1; }
echo "PASS"
