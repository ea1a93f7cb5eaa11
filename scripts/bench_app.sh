#!/usr/bin/env bash
# Measures the program itself (needs a display; make bench runs it under
# Xvfb): idle CPU over 30 s with the window open and nothing changing, for
# the default workspace and for an empty one, from utime + stime in
# /proc/<pid>/stat; and the time from start to the first frame, as the
# median of 10 runs of -screenshot ... -frames 1 (an upper bound: it
# includes writing the PNG and the exit). Goals: under 1 % of a core idle,
# under 300 ms to the first frame.
set -euo pipefail
bin=${1:-build/vorlie}
secs=${IDLE_SECONDS:-30}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
hz=$(getconf CLK_TCK)

idle() {
  XDG_CONFIG_HOME="$tmp/cfg" "$bin" -width 1280 -height 800 "$@" &
  local pid=$!
  sleep 2
  # The pointer rests in a pane body, away from every control.
  command -v xdotool >/dev/null && xdotool mousemove 300 200 || true
  sleep 2
  local a b
  a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$secs"
  b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "scale=2; 100 * ($b - $a) / $hz / $secs" | bc
}

echo "idle CPU, default workspace: $(idle) % of a core (goal < 1)"
echo "idle CPU, empty workspace:   $(idle -workspaces 2) % of a core (goal < 1)"

times=()
for i in $(seq 10); do
  s=$(date +%s%N)
  XDG_CONFIG_HOME="$tmp/cfg" "$bin" -width 1280 -height 800 -screenshot "$tmp/shot.png" -frames 1
  e=$(date +%s%N)
  times+=($(((e - s) / 1000000)))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "start to first frame: min ${sorted[0]} ms, median ${sorted[5]} ms (goal < 300)"
