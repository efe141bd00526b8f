#!/usr/bin/env bash
# check-run-script.sh BUILD
# ./run.sh builds only what it runs, velmora and the libraries it links, and ./test.sh builds
# the rest. Both run from a copy with a cmake and a ctest that only record their arguments, an
# installer that installs nothing and a velmora that only says it ran; the targets run.sh builds
# are then looked up in BUILD, a configured Ninja tree, where no test, test helper or benchmark
# may be among the commands that make them.
set -u
root=$(realpath "$(dirname "$0")/..")
build=$(realpath -e "${1:-$root/build/debug-asan}") || { echo "FAIL: no build folder"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

mkdir -p "$scratch/tree/scripts" "$scratch/tree/build/release/kzoChess" "$scratch/bin"
cp "$root/run.sh" "$root/test.sh" "$scratch/tree/"
printf '#!/bin/sh\nexit 0\n' > "$scratch/tree/scripts/install-deps.sh"
printf '#!/bin/sh\necho "velmora $*"\n' > "$scratch/tree/build/release/kzoChess/velmora"
for tool in cmake ctest; do
    printf '#!/bin/sh\necho "%s $*" >> "%s"\n' "$tool" "$scratch/calls" > "$scratch/bin/$tool"
done
chmod +x "$scratch/tree/scripts/install-deps.sh" "$scratch/tree/build/release/kzoChess/velmora" \
    "$scratch/bin/cmake" "$scratch/bin/ctest"

# run.sh: one build of named targets, then velmora with the arguments.
out=$(PATH="$scratch/bin:$PATH" JOBS=1 "$scratch/tree/run.sh" memory=0 < /dev/null) ||
    fail "run.sh failed"
[[ $out == "velmora memory=0" ]] || fail "run.sh did not start velmora with its arguments: $out"
mapfile -t builds < <(grep -- '--build' "$scratch/calls")
[[ ${#builds[@]} -eq 1 ]] || fail "run.sh builds ${#builds[@]} times: ${builds[*]}"
read -r -a words <<<"${builds[0]}"
targets=()
for ((i = 0; i < ${#words[@]}; ++i))
    do [[ ${words[i]} == --target ]] && targets+=("${words[i + 1]}"); done
[[ ${#targets[@]} -gt 0 ]] || fail "run.sh builds every target: ${builds[0]}"

# What those targets make in the build tree: velmora, and nothing of the tests or benchmarks.
commands=$(ninja -C "$build" -t commands "${targets[@]}") || fail "ninja knows no ${targets[*]}"
grep -q -- '-o kzoChess/velmora ' <<<"$commands" || fail "run.sh does not build velmora"
made=$(grep -oE -- '-o [^ ]+' <<<"$commands" |
    grep -E '(tests|bench|helper|probe|opposite_ndebug)' | head -n 5)
[[ -z $made ]] || fail "run.sh builds what it does not run: $made"

# test.sh: everything, then the tests.
: > "$scratch/calls"
PATH="$scratch/bin:$PATH" JOBS=1 "$scratch/tree/test.sh" > /dev/null || fail "test.sh failed"
grep -- '--build' "$scratch/calls" | grep -q -- '--target' && fail "test.sh builds only some"
grep -q '^ctest ' "$scratch/calls" || fail "test.sh runs no tests"
echo "PASS: run.sh builds ${targets[*]}; test.sh builds the rest"
