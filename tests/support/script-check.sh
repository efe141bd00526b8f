# script-check.sh: sourced by the tests of the tree checks in scripts/. Each test plants files
# in a scratch tree, then expects the check to fail naming them, or to pass.

# The check scripts/$1 in $check, and an empty scratch tree in $tree, removed at exit.
use_check() {
    check=$(realpath -e "$(dirname "$0")/../../scripts/$1") || exit 1
    tree=$(mktemp -d)
    trap 'rm -rf "$tree"' EXIT
}

# The check fails on the tree, and each line after the first argument stands whole in what it
# prints, kept in $out; the first argument says what the tree holds.
expect_failure() {
    local what=$1 line
    shift
    out=$("$check" "$tree") && { echo "FAIL: $what passed"; exit 1; }
    for line in "$@"; do
        grep -qxF "$line" <<<"$out" || { echo "FAIL: missing line: $line"; echo "$out"; exit 1; }
    done
}

# The check passes the tree, which holds what the argument says.
expect_pass() {
    "$check" "$tree" || { echo "FAIL: $1 failed"; exit 1; }
    echo "PASS"
}
