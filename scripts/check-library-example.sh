#!/usr/bin/env bash
# check-library-example.sh BUILD [FLAG ...]
# The program of tavrile/archive/README.md builds with the README's own line and prints what
# the README shows. The line is taken as written, with the README's build folder
# (build/release) replaced by BUILD and the FLAGs the libraries of BUILD were compiled with
# (such as the sanitizers) added; it runs in a scratch folder, as from the project folder.
set -u
root=$(realpath "$(dirname "$0")/..")
build=$(realpath -e "${1:-$root/build/release}") || { echo "FAIL: no build folder"; exit 1; }
shift
readme=$root/tavrile/archive/README.md
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# The indented block that begins with "// goods.cpp", its indent removed; the g++ line; the
# block after "`./goods` prints:".
awk '/^    \/\/ goods\.cpp/ { on = 1 } on && /^[^ ]/ { exit } on { print }' "$readme" |
    sed 's/^    //' > "$scratch/goods.cpp"
[[ -s $scratch/goods.cpp ]] || fail "no goods.cpp in $readme"
line=$(grep -m 1 '^    g++ ' "$readme" | sed 's/^    //')
[[ -n $line ]] || fail "no g++ line in $readme"
awk '/^`\.\/goods` prints:/ { on = 1; next } on && /^[^ ]/ && NF { exit } on && NF { print }' \
    "$readme" | sed 's/^    //' > "$scratch/expected"
[[ -s $scratch/expected ]] || fail "no output shown in $readme"

# Built as shown, from a folder where the project's includes are found as from its root.
ln -s "$root/dorvbase" "$root/qvodbc" "$root/tavrile" "$scratch/"
line=${line//build\/release/$build}
(cd "$scratch" && eval "$line $*") > "$scratch/build.log" 2>&1 ||
    { cat "$scratch/build.log"; fail "the README's line does not build goods.cpp: $line $*"; }
(cd "$scratch" && ./goods) > "$scratch/out" 2>&1 || { cat "$scratch/out"; fail "goods failed"; }
diff "$scratch/expected" "$scratch/out" || fail "goods does not print what the README shows"
[[ -s $scratch/goods.kzo ]] || fail "goods saved no goods.kzo"
echo "PASS: goods.cpp built with the README's line and printed what it shows"
