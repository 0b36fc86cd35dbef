#!/usr/bin/env bash
# `dravik translate` of a 3,000-entry SRT from English into Macedonian, a route
# of two Apertium steps (eng-hbs, then hbs-mkd), with a cold translation
# memory, against the two raw `apertium -f html-noent` runs piped one into the
# other on the same text lines. Prints both wall times (median of RUNS) and the
# ratio. FROM, TO and the raw MODES can be changed for other routes.
#
# The raw runs read copies of the modes with the one repair dravik's chains
# make: the dependency marks cg-proc writes for some grammars (hbs-mkd) are
# taken out before apertium-pretransfer, which otherwise drops everything
# after the first mark (the plain hbs-mkd mode answers 5 of 6,000 lines).
set -euo pipefail
DRAVIK=${1:-build/bin/dravik}
ENTRIES=${ENTRIES:-3000}
RUNS=${RUNS:-3}
FROM=${FROM:-en}
TO=${TO:-mk}
TO_NAME=${TO_NAME:-Macedonian}
MODES=${MODES:-eng-hbs hbs-mkd}
export BENCH_DIR="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$BENCH_DIR/dialogue.py" "$ENTRIES" "$work/film.srt" "$work/lines.txt"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
now() { date +%s.%N; }

mkdir -p "$work/data/modes"
for m in $MODES; do
  perl -pe "s/(cg-proc[^|]*)\| apertium-pretransfer/\$1| sed -e 's\/<#[0-9]*→[0-9]*>\/\/g' | apertium-pretransfer/" \
    "/usr/share/apertium/modes/$m.mode" > "$work/data/modes/$m.mode"
done

raw_pipe() {
  local cmd="" m
  for m in $MODES; do cmd+="${cmd:+ | }apertium -d '$work/data' -f html-noent $m"; done
  bash -c "$cmd" < "$work/lines.txt" > "$work/raw.txt"
}

raw=()
dravik=()
for _ in $(seq "$RUNS"); do
  t0=$(now); raw_pipe; t1=$(now)
  raw+=("$(echo "$t1 - $t0" | bc)")
  home="$work/home"; rm -rf "$home" "$work/film [$TO_NAME].srt"; mkdir -p "$home"
  t0=$(now)
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    "$DRAVIK" translate --to "$TO" --from "$FROM" --no-cache "$work/film.srt" 2>/dev/null
  t1=$(now)
  dravik+=("$(echo "$t1 - $t0" | bc)")
done
test -s "$work/film [$TO_NAME].srt"
test "$(wc -l < "$work/raw.txt")" -eq "$(wc -l < "$work/lines.txt")"
r=$(printf '%s\n' "${raw[@]}" | median)
d=$(printf '%s\n' "${dravik[@]}" | median)
printf 'entries %d, runs %d, %s -> %s through %s\nraw apertium pipe %.3f s\ndravik translate  %.3f s\nratio %.2f (target <= 1.10)\n' \
  "$ENTRIES" "$RUNS" "$FROM" "$TO" "$MODES" "$r" "$d" "$(echo "$d / $r" | bc -l)"
