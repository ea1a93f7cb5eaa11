#!/usr/bin/env bash
# Measures the program itself (needs a display; make bench runs it under
# Xvfb). Idle CPU: utime + stime from /proc/<pid>/stat over IDLE_SECONDS
# (30 by default) with the window open, the pointer at rest and nothing
# changing, in five cases:
#   - the default layout (canvas | 3D) with the cloud demo, pointer on the canvas;
#   - the Focus layout with the cloud demo, pointer on the canvas;
#   - the default layout's 3D view holding the still cloud model on its still
#     ground, pointer resting in the view, the window focused;
#   - the same with the focus taken away;
#   - an empty workspace (the start-up project chooser skipped);
#   - a dialog or menu open over the default layout: the launcher, the quit
#     dialog, the colour picker, and the pane kind menu (opened by a click
#     on the left pane's title, where the pointer then rests).
# Each case runs IDLE_RUNS times (3 by default): the minimum and the median
# are printed.
# Then the time from start to the first frame: the first run with an empty
# shader cache, and the median of 10 runs of -screenshot ... -frames 1 (an
# upper bound: it includes writing the PNG and the exit). Goals: under 1 %
# of a core idle, under 300 ms to the first frame.
set -euo pipefail
bin=${1:-build/vorlie}
secs=${IDLE_SECONDS:-30}
runs=${IDLE_RUNS:-3}
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
hz=$(getconf CLK_TCK)
have_xdotool=0
command -v xdotool >/dev/null && have_xdotool=1
# The shader cache of the driver lives in the run's own cache folder.
export XDG_CONFIG_HOME="$tmp/cfg" XDG_CACHE_HOME="$tmp/cache" XDG_DATA_HOME="$tmp/data"
export MESA_SHADER_CACHE_DIR="$tmp/cache/mesa"

cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# idle X Y FOCUS ARGS...: CPU share over $secs s with the pointer resting at
# (X, Y) in window coordinates; FOCUS is "focus", "blur", "click" (a click
# there first) or "-".
idle() {
  local x=$1 y=$2 focus=$3
  shift 3
  "$bin" -width 1280 -height 800 "$@" >/dev/null 2>&1 &
  pid=$!
  local wid=
  if [ "$have_xdotool" = 1 ]; then
    wid=$(xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
  fi
  sleep 2
  if [ -n "$wid" ]; then
    xdotool mousemove --window "$wid" "$x" "$y" || true
    case $focus in
      focus) xdotool windowfocus --sync "$wid" || true ;;
      # The root window takes the keyboard: the program's window loses it.
      blur) xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ {print $4}')" || true ;;
      click) xdotool click --window "$wid" 1 || true ;;
    esac
  fi
  sleep 2
  local a b
  a=$(cpu "$pid")
  sleep "$secs"
  b=$(cpu "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  echo "scale=2; 100 * ($b - $a) / $hz / $secs" | bc
}

# runs ARGS...: the idle case run $runs times, as "min M, median D".
runs() {
  local v=()
  for _ in $(seq "$runs"); do v+=("$(idle "$@")"); done
  local s=($(printf '%s\n' "${v[@]}" | sort -n))
  echo "min ${s[0]}, median ${s[$((${#s[@]} / 2))]}"
}

[ "$have_xdotool" = 1 ] || echo "(xdotool missing: the pointer is not placed and the focus is not changed)"
echo "idle CPU over $secs s, $runs runs, % of a core (goal < 1 each):"
echo "  default layout, cloud demo:        $(runs 300 300 - -layout default -demo cloud)"
echo "  Focus layout, cloud demo:          $(runs 300 300 - -layout focus -demo cloud)"
echo "  still 3D view, window focused:     $(runs 1000 450 focus -layout default -demo cloud)"
echo "  still 3D view, window not focused: $(runs 1000 450 blur -layout default -demo cloud)"
echo "  empty workspace:                   $(runs 300 300 - -workspaces 2 -no-launcher)"
echo "  the launcher open:                 $(runs 200 200 - -layout default -demo cloud -show-launcher)"
echo "  the quit dialog open:              $(runs 200 200 - -layout default -demo cloud -no-launcher -show-quit)"
echo "  the colour picker open:            $(runs 200 200 - -layout default -demo cloud -no-launcher -show-wheel)"
echo "  the pane kind menu open:           $(runs 120 12 click -layout default -demo cloud -no-launcher)"

# The start-up's own timestamps (VORLIE_START_TIMES: milliseconds from just
# before the program is run) of one run of -screenshot ... -frames 1 with the
# launcher shown, on standard output as "ms step" lines.
marks() {
  VORLIE_START_TIMES=$(date +%s%N) "$bin" -width 1280 -height 800 -show-launcher -screenshot "$tmp/shot.png" \
    -frames 1 2>&1 >/dev/null | sed -n 's/^start: \([0-9.]*\) ms /\1 /p'
}

first() {
  local s e
  s=$(date +%s%N)
  "$bin" -width 1280 -height 800 -screenshot "$tmp/shot.png" -frames 1 >/dev/null 2>&1
  e=$(date +%s%N)
  echo $(((e - s) / 1000000))
}

rm -rf "$tmp/cache"
echo "start to first frame, empty shader cache: $(first) ms (whole run); steps:"
marks | sed 's/^/    /'
times=()
for i in $(seq 10); do times+=("$(first)"); done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "start to the end of a one-frame run: min ${sorted[0]} ms, median ${sorted[5]} ms"
# Each step's median over 10 runs.
for i in $(seq 10); do marks; done | awk '{ms = $1; $1 = ""; sub(/^ /, ""); n[$0]++; v[$0, n[$0]] = ms; if (!($0 in o)) { o[$0] = ++k; s[k] = $0 } }
  END { for (i = 1; i <= k; i++) { m = s[i]; c = n[m]; delete a; for (j = 1; j <= c; j++) a[j] = v[m, j];
          for (j = 2; j <= c; j++) { x = a[j]; for (q = j - 1; q >= 1 && a[q] > x; q--) a[q + 1] = a[q]; a[q + 1] = x }
          printf "  %-32s median %6.1f ms, min %6.1f ms\n", m, a[int((c + 1) / 2)], a[1] } }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (goal: first presented frame under 300 ms on a quiet machine)"
