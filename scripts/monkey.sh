#!/usr/bin/env bash
# Runs the monkey (tests/monkey/README.md) under AddressSanitizer and UndefinedBehaviorSanitizer: builds
# build-asan/, generates a library once, then runs seed after seed until the time is spent.
# Usage: scripts/monkey.sh [TOTAL_SECONDS] [FIRST_SEED] [SECONDS_PER_SEED]   (defaults 1800 1 300)
# Every run's action log and output are kept in build-asan/monkey/; the seeds that failed are listed in
# build-asan/monkey/failed-seeds.txt with the step they reached, to be replayed with --seed N --steps M.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${TOMELOG_MONKEY_BUILD:-$root/build-asan}
total=${1:-1800}
seed=${2:-1}
per=${3:-300}
jobs=${JOBS:-2}

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOMELOG_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$jobs" --target tomelog_monkey tomelog_genlib

out=$build/monkey
mkdir -p "$out"
# Small enough that an export or a print preview of the whole journal stays well inside the hang limit under the
# sanitizers, large enough for several screens in every window.
library=$out/library.sqlite
[ -f "$library" ] || "$build/bench/tomelog_genlib" "$library" --authors 500 --books 3000 --journal 3000 --plans 1000

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS=suppressions=$root/tests/sanitize.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=abort_on_error=1

start=$SECONDS
failed=0
runs=0
while (( SECONDS - start < total )); do
    left=$(( total - (SECONDS - start) ))
    run=$(( left < per ? left : per ))
    runs=$(( runs + 1 ))
    if "$build/tests/tomelog_monkey" --library "$library" --seed "$seed" --seconds "$run" \
        --log "$out/seed-$seed.log" >"$out/seed-$seed.out" 2>&1; then
        grep '^monkey seed' "$out/seed-$seed.out" || true
    else
        failed=$(( failed + 1 ))
        step=$(tail -n 1 "$out/seed-$seed.log" | awk '{print $1}')
        echo "seed $seed failed at step $step (output $out/seed-$seed.out)" | tee -a "$out/failed-seeds.txt"
        grep -E 'MONKEY|ERROR: AddressSanitizer|runtime error' "$out/seed-$seed.out" | head -n 5 || true
    fi
    seed=$(( seed + 1 ))
done
echo "monkey: $runs runs in $(( SECONDS - start )) s, $failed failed"
(( failed == 0 ))
