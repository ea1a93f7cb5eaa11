#!/usr/bin/env bash
# Measures the program itself (needs a display; make bench runs it under
# Xvfb). Idle CPU: utime + stime from /proc/<pid>/stat over IDLE_SECONDS
# (30 by default) with the window open, the pointer at rest and nothing
# changing, in these cases:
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
# are printed. Then a tooltip up: the pointer comes to rest on a control
# (a pane's title button, the status bar's setup key) and the CPU share is
# read from 1 s to 4 s after it stopped, while the tooltip shows (goal < 5 %).
# Then the start against a floor: the bare-window program glfloor (a window
# with the same context, one clear, one swap, out; built beside the
# benchmarks, or FLOOR=path) and the program's -frames 1 -screenshot run,
# whole processes in turn, FIRST_PAIRS pairs (10 by default), each run in
# fresh XDG folders: the medians and their ratio, for the whole run and for
# its first presented frame; then the plain start's first frame with the
# launcher against the floor. Once with an empty shader cache in every run,
# once with a cache the runs share (filled first by WARM_STARTS starts of
# each kind, 5 by default). Goals: under 1 % of a core idle, the
# first frames within 1.3 x the floor. The driver's shader cache is where
# it would be for a user (under XDG_CACHE_HOME): MESA_SHADER_CACHE_DIR and
# MESA_SHADER_CACHE_DISABLE are unset. IDLE_SECONDS=0 skips the idle cases,
# FIRST_PAIRS=0 the program's own timing of its start.
# First of the starts, the first paint as a user sees it: the outside timer
# firstpaint (built beside the benchmarks, or PAINT=path) starts the floor
# (holding its window 300 ms) and the plain start in turn, OUTSIDE_PAIRS
# pairs (10 by default), and reads the screen every 5 ms until each window
# shows: the medians and their ratio (goal <= 1.3), with the program's own
# mark of the same runs; with an empty shader cache and with a shared one
# (OUTSIDE_PAIRS=0 skips them).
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
unset MESA_SHADER_CACHE_DIR MESA_SHADER_CACHE_DISABLE
floor=${FLOOR:-$(dirname "$bin")/bench/glfloor}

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

# tip X Y ARGS...: CPU share from 1 s to 4 s after the tooltip of the
# control at (X, Y), window coordinates, showed (the frame dump names it)
# once the pointer came to rest there.
tip() {
  local x=$1 y=$2 dump=$tmp/tip.jsonl
  shift 2
  : >"$dump"
  # The pointer starts on the status bar's message, off every control, so
  # that the move below brings it onto the control afresh.
  xdotool mousemove 640 785 || true
  VORLIE_FRAME_DUMP=$dump "$bin" -width 1280 -height 800 "$@" >/dev/null 2>&1 &
  pid=$!
  local wid
  wid=$(xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
  sleep 3
  [ -n "$wid" ] && xdotool mousemove --window "$wid" "$x" "$y"
  for _ in $(seq 300); do
    tail -n 1 "$dump" | grep -q '"tip":"[^"]' && break
    sleep 0.05
  done
  sleep 1
  local a b
  a=$(cpu "$pid")
  sleep 3
  b=$(cpu "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  echo "scale=2; 100 * ($b - $a) / $hz / 3" | bc
}

# runs ARGS...: the idle case run $runs times, as "min M, median D" (with
# RUN=tip, the tooltip case).
runs() {
  local v=()
  for _ in $(seq "$runs"); do v+=("$(${RUN:-idle} "$@")"); done
  local s=($(printf '%s\n' "${v[@]}" | sort -n))
  echo "min ${s[0]}, median ${s[$((${#s[@]} / 2))]}"
}

[ "$have_xdotool" = 1 ] || echo "(xdotool missing: the pointer is not placed and the focus is not changed)"
if [ "$secs" -gt 0 ]; then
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
  if [ "$have_xdotool" = 1 ]; then
    echo "a tooltip up, CPU from 1 s to 4 s after the pointer stopped, % of a core (goal < 5):"
    echo "  a pane's title button:             $(RUN=tip runs 120 12 -layout default -demo cloud -no-launcher)"
    echo "  the status bar's setup key:        $(RUN=tip runs 1265 785 -layout default -demo cloud -no-launcher)"
  fi
fi

# The start-up's own timestamps (VORLIE_START_TIMES: milliseconds from just
# before the program is run) of one run of -screenshot ... -frames 1 with the
# launcher shown, on standard output as "ms step" lines.
marks() {
  VORLIE_START_TIMES=$(date +%s%N) "$bin" -width 1280 -height 800 -show-launcher -screenshot "$tmp/shot.png" \
    -frames 1 2>&1 >/dev/null | sed -n 's/^start: \([0-9.]*\) ms /\1 /p'
}

# The start against the floor: whole processes in turn (floor, program,
# floor, program ...) on this X server, each in XDG folders of its own. With
# CACHE=fresh each run also starts with an empty shader cache; with
# CACHE=warm every run shares one that earlier starts filled. The software
# renderer keys a few of its compiled programs by state that differs from
# start to start, so its cache settles only after a few starts, as a user's
# does: WARM_STARTS (5 by default) starts of each kind fill it first.
pairs=${FIRST_PAIRS:-10}
warm="$tmp/warm-cache"

# env_for DIR: the XDG folders of one run.
run_env() {
  local d=$1 cache=$1/cache
  [ "$CACHE" = warm ] && cache=$warm
  echo "XDG_CONFIG_HOME=$d/cfg XDG_CACHE_HOME=$cache XDG_DATA_HOME=$d/data"
}

# floor_run: the floor's whole run, in ms.
floor_run() {
  local d s e
  d=$(mktemp -d "$tmp/run.XXXXXX")
  s=$(date +%s%N)
  env $(run_env "$d") "$floor" 1280 800 >/dev/null 2>&1
  e=$(date +%s%N)
  rm -rf "$d"
  echo $(((e - s) / 1000000))
}

# shot_run: "whole first" in ms: the program's whole -frames 1 -screenshot
# run and its first presented frame, from the same start.
shot_run() {
  local d s e first
  d=$(mktemp -d "$tmp/run.XXXXXX")
  s=$(date +%s%N)
  first=$(env $(run_env "$d") VORLIE_START_TIMES="$s" "$bin" -width 1280 -height 800 -screenshot "$d/shot.png" \
    -frames 1 2>&1 >/dev/null | sed -n 's/^start: \([0-9]*\)[0-9.]* ms first presented frame$/\1/p')
  e=$(date +%s%N)
  rm -rf "$d"
  echo "$(((e - s) / 1000000)) ${first:-0}"
}

# launcher_run: a plain start (no flag but the window's size): ms to the
# first frame with the launcher shown; the program is then ended.
launcher_run() {
  local d s ms
  d=$(mktemp -d "$tmp/run.XXXXXX")
  mkfifo "$d/err"
  s=$(date +%s%N)
  env $(run_env "$d") VORLIE_START_TIMES="$s" "$bin" -width 1280 -height 800 >/dev/null 2>"$d/err" &
  pid=$!
  ms=$(timeout 60 sed -n 's/^start: \([0-9]*\)[0-9.]* ms first frame with the launcher$/\1/p; T; q' <"$d/err" || true)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  rm -rf "$d"
  echo "${ms:-0}"
}

# stats V...: "min M, median D" of numbers in ms.
stats() {
  local s=($(printf '%s\n' "$@" | sort -g))
  echo "min ${s[0]} ms, median ${s[$((${#s[@]} / 2))]} ms"
}
median() {
  local s=($(printf '%s\n' "$@" | sort -g))
  echo "${s[$((${#s[@]} / 2))]}"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# The first paint seen from outside: firstpaint reads the screen every 5 ms
# from the moment it starts the command until a window shows there. The
# floor holds its window 300 ms after its one swap so that the timer sees
# it; the program is the plain start (the launcher), ended once seen. Each
# run also gives the program's own mark of its first frame with the
# launcher, from the same start.
paint=${PAINT:-$(dirname "$bin")/bench/firstpaint}

# outside_floor: ms to the floor's first paint, seen from outside.
outside_floor() {
  local d ms
  d=$(mktemp -d "$tmp/run.XXXXXX")
  ms=$(env $(run_env "$d") "$paint" -- "$floor" 1280 800 300 2>/dev/null | sed -n 's/^first paint \([0-9.]*\) ms$/\1/p')
  rm -rf "$d"
  echo "${ms:-0}"
}

# outside_plain: "outside mark": ms to the plain start's first paint seen
# from outside, and its own mark of the first frame with the launcher.
outside_plain() {
  local d ms mark
  d=$(mktemp -d "$tmp/run.XXXXXX")
  ms=$(env $(run_env "$d") "$paint" -mark VORLIE_START_TIMES -grace 300 -- "$bin" -width 1280 -height 800 2>"$d/err" |
    sed -n 's/^first paint \([0-9.]*\) ms$/\1/p')
  mark=$(sed -n 's/^start: \([0-9.]*\) ms first frame with the launcher$/\1/p' "$d/err")
  rm -rf "$d"
  echo "${ms:-0} ${mark:-0}"
}


outside() {
  local fl=() pl=() mk=() o m
  for _ in $(seq "${OUTSIDE_PAIRS:-10}"); do
    fl+=("$(outside_floor)")
    read -r o m <<<"$(outside_plain)"
    pl+=("$o")
    mk+=("$m")
  done
  local mf mp mm
  mf=$(median "${fl[@]}")
  mp=$(median "${pl[@]}")
  mm=$(median "${mk[@]}")
  echo "  bare-window floor, first paint seen:    $(stats "${fl[@]}")"
  echo "  plain start, first paint seen:          $(stats "${pl[@]}")   ratio $(ratio "$mp" "$mf") (goal <= 1.3)"
  echo "  plain start, its own mark (launcher):   $(stats "${mk[@]}")   ratio $(ratio "$mm" "$mf")"
}

against_floor() {
  local fl=() whole=() firsts=() lau=() w f
  for _ in $(seq "$pairs"); do
    fl+=("$(floor_run)")
    read -r w f <<<"$(shot_run)"
    whole+=("$w")
    firsts+=("$f")
  done
  local lfl=()
  for _ in $(seq "$pairs"); do
    lfl+=("$(floor_run)")
    lau+=("$(launcher_run)")
  done
  local mf mw m1 ml mlf
  mf=$(median "${fl[@]}")
  mw=$(median "${whole[@]}")
  m1=$(median "${firsts[@]}")
  mlf=$(median "${lfl[@]}")
  ml=$(median "${lau[@]}")
  echo "  bare-window floor (whole run):          $(stats "${fl[@]}")"
  echo "  -frames 1 -screenshot, whole run:       $(stats "${whole[@]}")   ratio $(ratio "$mw" "$mf")"
  echo "  -frames 1 -screenshot, first presented: $(stats "${firsts[@]}")   ratio $(ratio "$m1" "$mf") (goal <= 1.3)"
  echo "  bare-window floor, launcher pairs:      $(stats "${lfl[@]}")"
  echo "  plain start, first frame with launcher: $(stats "${lau[@]}")   ratio $(ratio "$ml" "$mlf") (goal <= 1.3)"
}

if [ "${OUTSIDE_PAIRS:-10}" -le 0 ]; then
  :
elif [ -x "$floor" ] && [ -x "$paint" ]; then
  echo "first paint seen from outside ($paint), ${OUTSIDE_PAIRS:-10} pairs each, in turn:"
  echo " every run with an empty shader cache:"
  CACHE=fresh outside
  rm -rf "$warm"
  for _ in $(seq "${WARM_STARTS:-5}"); do
    CACHE=warm outside_floor >/dev/null
    CACHE=warm outside_plain >/dev/null
  done
  echo " a shared shader cache, filled by ${WARM_STARTS:-5} starts of each kind before:"
  CACHE=warm outside
  rm -rf "$warm"
elif [ ! -x "$paint" ]; then
  echo "(no outside timer at $paint: build the target firstpaint; it needs the X11 headers)"
fi

if [ "$pairs" -gt 0 ] && [ -x "$floor" ]; then
  echo "start against the bare-window floor ($floor), $pairs pairs each, in turn:"
  echo " every run with an empty shader cache:"
  CACHE=fresh against_floor
  rm -rf "$warm"
  CACHE=warm floor_run >/dev/null
  for _ in $(seq "${WARM_STARTS:-5}"); do
    CACHE=warm shot_run >/dev/null
    CACHE=warm launcher_run >/dev/null
  done
  echo " a shared shader cache, filled by ${WARM_STARTS:-5} starts of each kind before:"
  CACHE=warm against_floor
elif [ "$pairs" -gt 0 ]; then
  echo "(no floor program at $floor: build the target glfloor)"
fi

# The program's own start-up steps, each step's median over 10 runs.
rm -rf "$tmp/cache"
[ "$pairs" -gt 0 ] && for i in $(seq 10); do marks; done | awk '{ms = $1; $1 = ""; sub(/^ /, ""); n[$0]++; v[$0, n[$0]] = ms; if (!($0 in o)) { o[$0] = ++k; s[k] = $0 } }
  END { for (i = 1; i <= k; i++) { m = s[i]; c = n[m]; delete a; for (j = 1; j <= c; j++) a[j] = v[m, j];
          for (j = 2; j <= c; j++) { x = a[j]; for (q = j - 1; q >= 1 && a[q] > x; q--) a[q + 1] = a[q]; a[q + 1] = x }
          printf "  %-32s median %6.1f ms, min %6.1f ms\n", m, a[int((c + 1) / 2)], a[1] } }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
