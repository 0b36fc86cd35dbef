#!/usr/bin/env bash
# Runs every libFuzzer target for N minutes (default 10) at the lowest CPU
# priority, JOBS at a time (default 1), and prints per target the inputs tried,
# the corpus size and the findings. Targets come from the sanitizer tree
# (scripts/sanitize.sh builds it; this script builds only the fuzz targets).
# New inputs go to $BUILD_DIR/fuzz-corpus/<target>, findings to
# $BUILD_DIR/fuzz-findings/<target>/; the seeds in tests/fuzz/corpus stay as
# they are. Exit status 1 when any target found something.
#   bench/fuzz.sh [MINUTES] [JOBS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES=${1:-10}
JOBS=${2:-1}
shift $(($# > 2 ? 2 : $#))
BUILD_DIR=${DRAVIK_ASAN_BUILD_DIR:-build-asan}

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  flags="-O1 -gline-tables-only -DNDEBUG"  # as scripts/sanitize.sh builds the tree
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
    -DDRAVIK_BUILD_BENCH=OFF -DDRAVIK_SANITIZE=address,undefined -DDRAVIK_BUILD_FUZZ=ON >&2
fi
targets=("$@")
if ((${#targets[@]} == 0)); then
  for src in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    targets+=("${name#fuzz_}")
  done
fi
nice -n 19 cmake --build "$BUILD_DIR" --parallel 2 --target "${targets[@]/#/fuzz_}" >&2

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
logs=$(mktemp -d)
run_one() {
  local t=$1
  mkdir -p "$BUILD_DIR/fuzz-corpus/$t" "$BUILD_DIR/fuzz-findings/$t"
  nice -n 19 "$BUILD_DIR/tests/fuzz/fuzz_$t" -max_total_time=$((MINUTES * 60)) -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$BUILD_DIR/fuzz-findings/$t/" \
    "$BUILD_DIR/fuzz-corpus/$t" "tests/fuzz/corpus/$t" >"$logs/$t.log" 2>&1 || true
}
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if ((running >= JOBS)); then
    wait -n
    running=$((running - 1))
  fi
done
wait

found=0
printf '%-12s %8s %12s %10s %8s %s\n' target minutes inputs exec/s corpus findings
for t in "${targets[@]}"; do
  log="$logs/$t.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  corpus=$(find "$BUILD_DIR/fuzz-corpus/$t" -type f | wc -l)
  findings=$(find "$BUILD_DIR/fuzz-findings/$t" -type f | wc -l)
  ((findings == 0)) || found=1
  printf '%-12s %8s %12s %10s %8s %s\n' "$t" "$MINUTES" "${execs:-?}" "${rate:-?}" "$corpus" "$findings"
  if grep -q 'ERROR: libFuzzer\|runtime error\|ERROR: AddressSanitizer' "$log"; then
    grep -m1 -A3 'ERROR: libFuzzer\|runtime error\|ERROR: AddressSanitizer\|property failed' "$log" | sed 's/^/    /'
  fi
done
rm -rf "$logs"
exit $found
