#!/usr/bin/env bash
# check-steps_test.sh: the step-comment check names a range, a pair, a step out of order and
# steps that start past 1, and passes a tree whose functions count 1, 2, 3.
set -u
source "$(dirname "$0")/../support/script-check.sh"
use_check check-steps.sh

mkdir -p "$tree"/{dorvbase/text,kzoChess/engine,tavrile/rowsets,tests/qvodbc}
cat > "$tree/kzoChess/engine/Range.cpp" <<'EOF'
int Book() {
    // 1. The moves.
    int n = 0;
    // 2.-3. The weights.
    return n;
}
void Root() {
    // 1. The moves.
    for (int i = 0; i < 2; ++i) {
        // a. The king.
        // b.-c. The score.
    }
}
EOF
cat > "$tree/tavrile/rowsets/Pair.cpp" <<'EOF'
void Execute() {
    // 1, 2. Blanks go.
    // 3. The first letter chooses.
}
EOF
cat > "$tree/tavrile/rowsets/Order.cpp" <<'EOF'
namespace tavrile {
int NewRow() {
    // 1. The row.
    int row = 0;
    // 3. Appended.
    ++row;
    // 2. The counter.
    return row;
}
}  // namespace tavrile
EOF
cat > "$tree/tests/qvodbc/Start_test.cpp" <<'EOF'
void Enter() {
    // 1. The board. 2. The entry, probed below.
}
void Probe() {
    // 2. Claim the entry.
}
EOF
cat > "$tree/dorvbase/text/Clean.h" <<'EOF'
#pragma once
// Steps restart in every function, inside namespaces and classes; braces in literals and a
// number that goes on with a sentence are no steps.
namespace dorvbase {
namespace {
struct Case {
    const char* text;
};
}  // namespace
class Parser {
public:
    int Open() {
        // 1. The brace.
        const char* open = "{";
        const char* raw = R"x(}
)x";
        // 2. Its close; 3. the rest.
        return open[0] == '{' && raw[0] ? 1'000 : 0;
    }
    int Close() {
        // 1. The score, summed to
        // 0. Two players.
        // 2. Each move:
        // a. made, b. not a step of its own.
        // b. Unmade.
        return '}';
    }
};
inline int Free() {
    // Step 1. Null move search.
    // Step 2. Late moves.
    return 0;
}
}  // namespace dorvbase
EOF

expected=(
    'kzoChess/engine/Range.cpp:4: range of steps 2-3: // 2.-3. The weights.'
    'kzoChess/engine/Range.cpp:11: range of sub-steps b-c: // b.-c. The score.'
    'tavrile/rowsets/Pair.cpp:2: pair of steps 1, 2: // 1, 2. Blanks go.'
    'tavrile/rowsets/Order.cpp:5: step 3 after step 1: // 3. Appended.'
    'tavrile/rowsets/Order.cpp:7: step 2 after step 3: // 2. The counter.'
    'tests/qvodbc/Start_test.cpp:5: first step is 2: // 2. Claim the entry.'
    'FAIL: 6 numbered step comment(s) out of the order 1, 2, 3'
)
expect_failure "a tree with faulty steps" "${expected[@]}"
[[ $(wc -l <<<"$out") == "${#expected[@]}" ]] || { echo "FAIL: extra lines"; echo "$out"; exit 1; }

rm "$tree/kzoChess/engine/Range.cpp" "$tree/tavrile/rowsets/"{Pair,Order}.cpp \
    "$tree/tests/qvodbc/Start_test.cpp"
expect_pass "a tree that counts 1, 2, 3"
