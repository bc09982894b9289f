#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs one of them (fuzz/README.md).
# Usage: scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]
#        scripts/fuzz.sh --list      the targets there are
#        scripts/fuzz.sh --build     configure and build every target, run none
# A run keeps its growing corpus in build-fuzz/fuzz/corpus/TARGET, any crash, leak or slow input in
# build-fuzz/fuzz/artifacts/TARGET/ and its log in build-fuzz/fuzz/logs/TARGET.log; the seeds in fuzz/corpus/ are
# only read.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${TOMELOG_FUZZ_BUILD:-$root/build-fuzz}
jobs=${JOBS:-2}

targets() {
    sed -n 's/^tomelog_fuzz_target(\([a-z_]*\) .*/\1/p' fuzz/CMakeLists.txt
}

usage() {
    sed -n '3,9p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
}

[ $# -ge 1 ] || usage
case "$1" in
--list) targets; exit 0 ;;
--build) target= ;;
-*) usage ;;
*)
    target=$1
    targets | grep -qx "$target" || { echo "No fuzz target '$target'; there are: $(targets | xargs)" >&2; exit 2; }
    ;;
esac
seconds=${2:-600}
shift $(( $# >= 2 ? 2 : 1 ))

# The build needs of the program, then clang and its runtime (libclang_rt.fuzzer and the sanitizers).
bash scripts/deps.sh run
missing=()
for pkg in clang libclang-rt-14-dev; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOMELOG_FUZZ=ON
fi
if [ -z "$target" ]; then
    cmake --build "$build" --parallel "$jobs" --target fuzz_all
    exit 0
fi
cmake --build "$build" --parallel "$jobs" --target "fuzz_$target"

work=$build/fuzz
mkdir -p "$work/corpus/$target" "$work/artifacts/$target" "$work/logs"
options=(-max_total_time="$seconds" -timeout=1 -rss_limit_mb=1024 -print_final_stats=1
         -artifact_prefix="$work/artifacts/$target/")
if [ -f "fuzz/dict/$target.dict" ]; then
    options+=(-dict="fuzz/dict/$target.dict")
fi
# The readers' scratch files go to memory where there is a tmpfs: saving config.ini and list files syncs them to
# disk, which would otherwise take most of the time.
scratch_root=/dev/shm
[ -d "$scratch_root" ] && [ -w "$scratch_root" ] || scratch_root=$work
scratch=$(mktemp -d "$scratch_root/tomelog-fuzz-$target.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp:print_suppressions=0}
"$build/fuzz/fuzz_$target" "${options[@]}" "$@" "$work/corpus/$target" "fuzz/corpus/$target" 2>&1 |
    tee "$work/logs/$target.log"
