#!/bin/bash
# Real input on the program's own X server: the workspaces a click, Ctrl+1
# and the command palette change are stored in config.json at once; with
# confirmQuit off, Ctrl+Q on a clean document ends the run with status 0 and
# the session saved, and the next run shows it again. Run on an X server
# with $1 the program and $2 a fresh folder; prints one line per failed
# check and exits 1 when any failed.
set -u
bin=$1 T=$2
export XDG_CONFIG_HOME=$T/c XDG_CACHE_HOME=$T/k XDG_DATA_HOME=$T/d LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
cfg=$T/c/vorlie/config.json
fail=0
# Waits up to 10 s for the jq test to hold on config.json.
want() {
  for _ in $(seq 100); do
    [ -f "$cfg" ] && [ "$(jq -r "$1" "$cfg" 2>/dev/null)" = true ] && return 0
    sleep 0.1
  done
  echo "never held: $1 ($(jq -c '{language, session: .session | {active, n: (.workspaces | length)}}' "$cfg" 2>&1))"
  fail=1
}
# A chord held long enough for the program to see the modifier down.
chord() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keydown "$2"
  sleep 0.1
  xdotool keyup "$2"
  sleep 0.1
  xdotool keyup "$1"
  sleep 0.2
}
start() {
  "$bin" -no-launcher -width 1280 -height 800 &
  pid=$!
  w=$(timeout 20 xdotool search --sync --pid $pid --name Vorlie | head -1)
  [ -n "$w" ] || { echo "no window"; kill $pid; exit 1; }
  sleep 0.5
}

start
want '.language == "en"'
xdotool mousemove --sync 51 785 click 1
want '.session.workspaces | length == 2'
want '(.session.active // 0) == 1'
chord ctrl 1
want '(.session.active // 0) == 0'
chord ctrl p
sleep 0.3
xdotool type --delay 30 "next workspace"
sleep 0.3
xdotool key Return
want '(.session.active // 0) == 1'
kill $pid
wait $pid

jq '.confirmQuit = false' "$cfg" >"$T/cfg.json" && mv "$T/cfg.json" "$cfg"
start
xdotool mousemove --sync 85 785 click 1
want '.session.workspaces | length == 3'
chord ctrl q
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then
  echo "still running after Ctrl+Q"
  kill $pid
  fail=1
else
  wait $pid
  st=$?
  [ $st = 0 ] || { echo "exit status $st"; fail=1; }
fi
want '(.session.workspaces | length) == 3 and .session.active == 2'
exit $fail
