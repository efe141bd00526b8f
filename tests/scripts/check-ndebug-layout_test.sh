#!/usr/bin/env bash
# check-ndebug-layout_test.sh: the NDEBUG layout check names each line of a public header that
# names NDEBUG, whatever it changes with it (a member, a macro, a constant, a base class) and
# in a comment too, and passes a tree whose NDEBUG code stays in source files, tests and
# benchmarks.
set -u
source "$(dirname "$0")/../support/script-check.sh"
use_check check-ndebug-layout.sh

mkdir -p "$tree"/{dorvbase/text,qvodbc,tavrile/fields,kzoChess/engine,tests/tavrile,bench}
cat > "$tree/tavrile/fields/Store.h" <<'CODE'
#pragma once
#if !defined(NDEBUG)
#define STORE_CHECKS 1
#endif
class Store {
#if STORE_CHECKS
    int checks_ = 0;
#endif
};
CODE
cat > "$tree/kzoChess/engine/Side.h" <<'CODE'
#pragma once
#ifdef NDEBUG
inline constexpr int kSlots = 1;
#else
inline constexpr int kSlots = 2;
#endif
struct Side {
    int slots_[kSlots];
};
CODE
cat > "$tree/dorvbase/text/Wide.h" <<'CODE'
#pragma once
namespace dorvbase {
struct Plain {};
struct Counted {
    int uses_ = 0;
};
#ifndef NDEBUG
using WideBase = Counted;
#else
using WideBase = Plain;
#endif
class Wide : public WideBase {};
}  // namespace dorvbase
CODE
cat > "$tree/qvodbc/Link.h" <<'CODE'
#pragma once
// The same layout with or without NDEBUG.
class Link {
#ifndef NDEBUG
    int checks_ = 0;
#endif
};
CODE

expect_failure "headers naming NDEBUG" \
    'dorvbase/text/Wide.h:7: NDEBUG in a public header: #ifndef NDEBUG' \
    'kzoChess/engine/Side.h:2: NDEBUG in a public header: #ifdef NDEBUG' \
    'qvodbc/Link.h:2: NDEBUG in a public header: // The same layout with or without NDEBUG.' \
    'qvodbc/Link.h:4: NDEBUG in a public header: #ifndef NDEBUG' \
    'tavrile/fields/Store.h:2: NDEBUG in a public header: #if !defined(NDEBUG)' \
    'FAIL: 5 line(s) of public headers name NDEBUG'

# Allowed: a source file, a test header, a benchmark, and a header's asserts.
mv "$tree/qvodbc/Link.h" "$tree/qvodbc/Link.cpp"
cp "$tree/kzoChess/engine/Side.h" "$tree/tests/tavrile/Side.h"
cp "$tree/tavrile/fields/Store.h" "$tree/bench/Store.h"
rm "$tree/tavrile/fields/Store.h" "$tree/kzoChess/engine/Side.h" "$tree/dorvbase/text/Wide.h"
cat > "$tree/dorvbase/text/Wide.h" <<'CODE'
#pragma once
#include <cassert>
inline int Checked(int handle) {
    assert(handle > 0);
    return handle;
}
CODE
expect_pass "NDEBUG outside public headers"
