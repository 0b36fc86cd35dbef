#!/usr/bin/env bash
# Builds a second tree with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, which also gives the fuzz targets their libFuzzer coverage) and runs
# every test there once more, the fuzz targets included for
# DRAVIK_FUZZ_SECONDS each (30 by default). The first finding stops the test
# that met it (halt_on_error), so any finding fails the run.
#
# Leaks: LeakSanitizer is on, with scripts/lsan.supp hiding what Qt and the
# system libraries keep until exit on purpose (font, D-Bus and plugin caches);
# a leak from our own code still fails. DRAVIK_DETECT_LEAKS=0 turns it off.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${DRAVIK_ASAN_BUILD_DIR:-build-asan}
start=$(date +%s)

# -O1 with line tables only: what the sanitizers' reports need, at two thirds
# of the compile time of -O2 with full debug information.
flags="-O1 -gline-tables-only -DNDEBUG"
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
  -DDRAVIK_BUILD_BENCH=OFF -DDRAVIK_SANITIZE=address,undefined -DDRAVIK_BUILD_FUZZ=ON \
  -DDRAVIK_FUZZ_SECONDS="${DRAVIK_FUZZ_SECONDS:-30}" >&2
cmake --build "$BUILD_DIR" --parallel "$(nproc)" >&2
built=$(date +%s)

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=${DRAVIK_DETECT_LEAKS:-1}:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 900 || status=$?
end=$(date +%s)
echo "sanitize: build $((built - start)) s, tests $((end - built)) s, total $((end - start)) s" >&2
exit $status
