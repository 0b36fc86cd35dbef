#!/usr/bin/env bash
# A folder job of FILES subtitle files of 50 entries into Spanish and Catalan,
# against raw apertium (eng-spa and eng-cat, one process each) on the same text
# lines; and the peak memory of a job of half the files against the full job,
# which must not grow with the number of files.
set -euo pipefail
DRAVIK=${1:-build/bin/dravik}
FILES=${FILES:-200}
export BENCH_DIR="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_folder() {  # folder file-count
  python3 - "$1" "$2" "$work/lines-$2.txt" <<'PY'
import os, sys
folder, count, lines = sys.argv[1], int(sys.argv[2]), sys.argv[3]
sys.path.insert(0, os.environ["BENCH_DIR"])
from dialogue import POOL as pool
os.makedirs(folder, exist_ok=True)
k = 0
with open(lines, "w") as g:
    for n in range(count):
        with open(os.path.join(folder, f"episode{n:03}.srt"), "w", newline="") as f:
            for i in range(50):
                line = pool[k % len(pool)]; k += 1
                start = i * 3
                f.write(f"{i+1}\r\n00:{start//60:02}:{start%60:02},000 --> 00:{start//60:02}:{start%60:02},900\r\n{line}\r\n\r\n")
                g.write(line + "\n")
PY
}

now() { date +%s.%N; }
run_job() {  # folder -> prints "seconds maxrss_kb"
  local home="$work/home-$RANDOM"; mkdir -p "$home"
  local t0 t1
  t0=$(now)
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    /usr/bin/time -f '%M' -o "$work/rss" "$DRAVIK" translate --to es --to ca --from en --no-cache "$1" 2>/dev/null
  t1=$(now)
  echo "$(echo "$t1 - $t0" | bc) $(cat "$work/rss")"
}

make_folder "$work/full" "$FILES"
make_folder "$work/half" "$((FILES / 2))"

t0=$(now)
apertium -f html-noent eng-spa < "$work/lines-$FILES.txt" > /dev/null
apertium -f html-noent eng-cat < "$work/lines-$FILES.txt" > /dev/null
t1=$(now)
raw=$(echo "$t1 - $t0" | bc)

read -r half_s half_kb < <(run_job "$work/half")
read -r full_s full_kb < <(run_job "$work/full")
outputs=$(find "$work/full" -mindepth 2 -name '*.srt' | wc -l)

printf 'files %d x 50 entries, 2 targets, %d outputs\n' "$FILES" "$outputs"
printf 'raw apertium (eng-spa + eng-cat)  %.2f s\n' "$raw"
printf 'dravik folder job                 %.2f s   ratio %.2f (target <= 1.2)\n' "$full_s" "$(echo "$full_s / $raw" | bc -l)"
printf 'peak memory: %d files %d KB, %d files %d KB (growth %.2fx)\n' \
  "$((FILES / 2))" "$half_kb" "$FILES" "$full_kb" "$(echo "$full_kb / $half_kb" | bc -l)"
