#!/usr/bin/env bash
# check-layering_test.sh: the include-order check fails on a tree with upward includes, names
# each of them, and passes the same tree once they are gone.
set -u
source "$(dirname "$0")/../support/script-check.sh"
use_check check-layering.sh

mkdir -p "$tree"/{dorvbase/text,kzoChess/engine,kzoChess/frontend,tests/qvodbc}
echo '#include "tavrile/archive/clsArchivio.h"' > "$tree/dorvbase/text/Up.cpp"
echo '  #  include "tavrile/x.h"  // a: b' > "$tree/kzoChess/engine/Side.h"
echo '#include "tavrile/x.h"' > "$tree/kzoChess/frontend/Console.cpp"  # allowed
printf '#include <vector>\n#include "dorvbase/x.h"\n#include "kzoChess/y.h"\n' \
    > "$tree/tests/qvodbc/Up_test.cpp"

expect_failure "upward includes" \
    'dorvbase/text/Up.cpp:1: dorvbase includes tavrile: #include "tavrile/archive/clsArchivio.h"' \
    'kzoChess/engine/Side.h:1: kzoChess includes tavrile:   #  include "tavrile/x.h"  // a: b' \
    'tests/qvodbc/Up_test.cpp:3: qvodbc includes kzoChess: #include "kzoChess/y.h"' \
    'FAIL: 3 include(s) against the library order dorvbase qvodbc tavrile kzoChess'

rm "$tree/dorvbase/text/Up.cpp" "$tree/kzoChess/engine/Side.h" "$tree/tests/qvodbc/Up_test.cpp"
expect_pass "a clean tree"
