#!/usr/bin/env bash
# Latency-bound servers: FILES short subtitle files (3 entries each) through
# three APy servers against through one, with every packet on the loopback
# link delayed 50 ms. Servers and client run in a network namespace the
# script makes (its own loopback with netem on it), so nothing leaves
# 127.0.0.1 and the host's loopback is untouched. Where the kernel has no
# netem, a proxy in the same namespace (bench/delayproxy.py) holds every
# chunk for the delay in each direction instead. Needs root; skips with a
# message where namespaces are not allowed.
set -euo pipefail
DRAVIK=$(realpath "${1:-build/bin/dravik}")
FILES=${FILES:-200}
DELAY=${DELAY:-50ms}
NS=dravik-bench-$$
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  ip netns del "$NS" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if ! ip netns add "$NS" 2>/dev/null; then
  echo "skipped: network namespaces are not allowed here (needs root)"; exit 0
fi
in_ns() { ip netns exec "$NS" "$@"; }
in_ns ip link set lo up
ports=(2801 2802 2803)
# What the client is pointed at: the servers themselves behind netem, or
# the delaying proxies in front of them.
front=(2801 2802 2803)
if in_ns tc qdisc add dev lo root netem delay "$DELAY" 2>/dev/null; then
  how="netem on the namespace's loopback"
else
  front=(2901 2902 2903)
  ip netns exec "$NS" python3 "$(dirname "$0")/delayproxy.py" "${DELAY%ms}" 2901:2801 2902:2802 2903:2803 \
    >"$work/proxy.log" 2>&1 &
  pids+=($!)
  how="no netem in this kernel: a delaying proxy in the namespace"
fi

for port in "${ports[@]}"; do
  ip netns exec "$NS" apertium-apy -p "$port" -j1 /usr/share/apertium/modes >"$work/apy-$port.log" 2>&1 &
  pids+=($!)
done
for port in "${ports[@]}"; do
  for _ in $(seq 1 240); do
    if in_ns python3 -c "import urllib.request,sys; urllib.request.urlopen('http://127.0.0.1:$port/listPairs', timeout=5)" 2>/dev/null; then
      break
    fi
    sleep 0.5
  done
done

make_folder() {  # folder
  python3 - "$1" "$FILES" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
os.makedirs(folder, exist_ok=True)
subjects = ["My brother", "The old teacher", "Your friend", "The doctor", "Her mother", "The driver"]
objects = ["a red car", "the blue door", "an old book", "the small boat", "a new phone", "the heavy box"]
k = 0
for n in range(count):
    with open(os.path.join(folder, f"e{n:03}.srt"), "w", newline="") as f:
        for i in range(3):
            line = f"{subjects[k % 6]} found {objects[k // 6 % 6]} number {k}."; k += 1
            f.write(f"{i+1}\r\n00:00:{i*3:02},000 --> 00:00:{i*3:02},900\r\n{line}\r\n\r\n")
PY
}

now() { date +%s.%N; }
run_job() {  # name server-options... -> seconds
  local name=$1; shift
  local home="$work/home-$name"; mkdir -p "$home"
  make_folder "$work/$name"
  local t0 t1
  t0=$(now)
  in_ns env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    "$DRAVIK" translate --to es --from en --no-cache --quiet "$@" "$work/$name" >/dev/null
  t1=$(now)
  local made
  made=$(find "$work/$name/Spanish" -name '*.srt' | wc -l)
  [ "$made" -eq "$FILES" ] || echo "warning: $name wrote $made of $FILES files" >&2
  echo "$t1 - $t0" | bc
}

# A first short job warms each server's pipelines.
FILES_SAVED=$FILES; FILES=6
run_job warm --server "apy=http://127.0.0.1:${front[0]}" --server "apy=http://127.0.0.1:${front[1]}" \
  --server "apy=http://127.0.0.1:${front[2]}" >/dev/null
FILES=$FILES_SAVED

one=$(run_job one --server "apy=http://127.0.0.1:${front[0]}")
three=$(run_job three --server "apy=http://127.0.0.1:${front[0]}" --server "apy=http://127.0.0.1:${front[1]}" \
  --server "apy=http://127.0.0.1:${front[2]}")
printf '%s short files, delay %s each way (%s)\n' "$FILES" "$DELAY" "$how"
printf 'one APy server      %6.2f s\n' "$one"
printf 'three APy servers   %6.2f s\n' "$three"
printf 'throughput ratio    %6.2f x (want >= 2.5)\n' "$(echo "$one / $three" | bc -l)"
