#!/usr/bin/env bash
# stress-test.sh [RUNS]
# Runs the whole ctest suite of a build RUNS times (default 1) while every core is kept busy by
# spinners this script starts and stops itself, and reports each run's verdict. A test that
# passes only on a quiet machine fails here. PRESET picks the build (default debug-asan), JOBS
# the tests run at once (default: every core). Exits 1 when a run failed.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-1}
preset=${PRESET:-debug-asan}
jobs=${JOBS:-$(nproc)}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [RUNS]" >&2; exit 2; }

cmake --preset "$preset" > /dev/null
cmake --build --preset "$preset" -j"$jobs"

# One spinner per core, at the tests' own priority.
spinners=()
stop() {
    ((${#spinners[@]} == 0)) || kill "${spinners[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap stop EXIT
trap 'exit 130' INT TERM HUP
for ((i = 0; i < $(nproc); ++i)); do
    (while :; do :; done) &
    spinners+=($!)
done

failed=0
logs=build/$preset/stress
mkdir -p "$logs"
for ((run = 1; run <= runs; ++run)); do
    start=$(date +%s)
    if ctest --preset "$preset" -j"$jobs" --output-on-failure > "$logs/run$run.log" 2>&1; then
        verdict=PASS
    else
        verdict=FAIL
        failed=$((failed + 1))
    fi
    summary=$(grep -E '^[0-9]+% tests passed' "$logs/run$run.log" || echo "no summary")
    echo "run $run/$runs: $verdict in $(($(date +%s) - start)) s ($summary; log $logs/run$run.log)"
    [[ $verdict == PASS ]] || grep -E '^[[:space:]]+[0-9]+ - ' "$logs/run$run.log" || true
done
echo "$((runs - failed)) of $runs runs passed with $(nproc) cores kept busy"
((failed == 0))
