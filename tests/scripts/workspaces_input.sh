#!/bin/sh
# Real input on the program's own X server: the workspaces a click, Ctrl+1
# and the command palette change are stored in config.json at once; with
# confirmQuit off, Ctrl+Q on a clean document ends the run with status 0 and
# the session saved, and the next run shows it again. Run on an X server
# with $1 the program, $2 a fresh folder, $3 the frame dump's shell helpers
# (tests/support/framedump.sh) and $4 the folder for what a failure saw;
# every step waits, with a limit, for what it needs, and a failed one ends
# the script with status 1 saying which.
set -u
bin=$1 T=$2
. "$3"
fd_init "$T/fd" "$4"
export XDG_CONFIG_HOME=$T/c XDG_CACHE_HOME=$T/k XDG_DATA_HOME=$T/d LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
cfg=$T/c/vorlie/config.json

start() {
  fd_start "$bin" -no-launcher -width 1280 -height 800
  fd_window
}

start
fd_jq "the language stored" "$cfg" '.language == "en"'
fd_click "the workspace bar's +" '.id == "status.ws.add"'
fd_jq "a second workspace stored" "$cfg" '.session.workspaces | length == 2'
fd_jq "the second workspace stored as the one shown" "$cfg" '(.session.active // 0) == 1'
fd_chord ctrl 1
fd_jq "the first workspace stored as the one shown after Ctrl+1" "$cfg" '(.session.active // 0) == 0'
fd_chord ctrl p
fd_wait "the command palette" '.modal == "commands" and .keyboard != ""'
fd_type "next workspace"
fd_wait "the palette finding next workspace" \
  'any(.items[]; .kind == "field" and .value == "next workspace")'
fd_key Return
fd_jq "the second workspace stored as the one shown after the palette" "$cfg" '(.session.active // 0) == 1'
fd_end "$pid"
pid=

jq '.confirmQuit = false' "$cfg" >"$T/cfg.json" && mv "$T/cfg.json" "$cfg"
start
fd_click "the workspace bar's +" '.id == "status.ws.add"'
fd_jq "a third workspace stored" "$cfg" '.session.workspaces | length == 3'
fd_send_quit
fd_gone "the program did not end after Ctrl+Q"
[ "$status" = 0 ] || fail "Ctrl+Q: the program ended with status $status"
fd_jq "the session saved at quit, the third workspace shown" "$cfg" \
  '(.session.workspaces | length) == 3 and .session.active == 2'
