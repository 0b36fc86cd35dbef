#!/usr/bin/env bash
# `dravik translate` of a 3,000-entry SRT into Spanish with a cold translation
# memory, against raw `apertium -f html-noent eng-spa` on the same text lines.
# Prints both wall times (median of RUNS) and the ratio.
set -euo pipefail
DRAVIK=${1:-build/bin/dravik}
ENTRIES=${ENTRIES:-3000}
RUNS=${RUNS:-3}
export BENCH_DIR="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Ordinary dialogue, every line different, so that nothing is translated twice.
python3 "$BENCH_DIR/dialogue.py" "$ENTRIES" "$work/film.srt" "$work/lines.txt"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
now() { date +%s.%N; }

raw=()
dravik=()
for _ in $(seq "$RUNS"); do
  t0=$(now); apertium -f html-noent eng-spa < "$work/lines.txt" > "$work/raw.txt"; t1=$(now)
  raw+=("$(echo "$t1 - $t0" | bc)")
  home="$work/home"; rm -rf "$home" "$work/film [Spanish].srt"; mkdir -p "$home"
  t0=$(now)
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    "$DRAVIK" translate --to es --from en --no-cache "$work/film.srt" 2>/dev/null
  t1=$(now)
  dravik+=("$(echo "$t1 - $t0" | bc)")
done
r=$(printf '%s\n' "${raw[@]}" | median)
d=$(printf '%s\n' "${dravik[@]}" | median)
printf 'entries %d, runs %d\nraw apertium   %.3f s\ndravik translate %.3f s\nratio %.2f (target <= 1.15)\n' \
  "$ENTRIES" "$RUNS" "$r" "$d" "$(echo "$d / $r" | bc -l)"
