# Shell helpers for scripts that drive the program with real input (xdotool)
# and read what it shows from its frame dump (framedump.h describes a line).
# POSIX sh; source it, then:
#   fd_init DIR OUT    the dump, the program's standard error and the failure
#                      picture go under DIR ($DIR/dump.jsonl, $DIR/stderr.txt)
#                      and OUT (a folder under build/test-output/); traps EXIT
#                      to end whatever fd_start started (and $xpid, an X server
#                      of the script's own)
#   fd_start CMD ARGS  starts the program in the background with the dump on
#                      (emptied first: a line of the run before would answer
#                      a wait for this one), its standard error kept; $pid is
#                      its process
#   fd_window          waits for its window, mapped, focused and drawn
# Every wait has a limit (FD_LIMIT seconds, 30 unless set, or the argument
# given, which stretches as FD_LIMIT does past 30: fd_limit) and fails the
# script naming what it waited for: fail prints that, the last frame seen,
# the screen kept as $OUT/last.png and the program's standard error, then
# exits 1 (the trap ends the program and its children).
# Sleeps pace the input only (a key or button held 0.1 s).

FD_LIMIT=${FD_LIMIT:-30}

# fd_limit [SECONDS]: sets fd_lim to a wait's limit: FD_LIMIT when none is
# given. A limit a script gives (a font scan's 120 s) stretches by the same
# ratio as FD_LIMIT past its 30 s, as the waits written in C++ do
# (tests/support/waitscale.h): a slow build sets FD_LIMIT alone.
fd_limit() {
  fd_lim=${1:-}
  if [ -z "$fd_lim" ]; then
    fd_lim=$FD_LIMIT
    return
  fi
  case $fd_lim$FD_LIMIT in
    *[!0-9]*) return ;;
  esac
  [ "$FD_LIMIT" -gt 30 ] && fd_lim=$((fd_lim * FD_LIMIT / 30))
  return 0
}
pid=
fd_wx=0
fd_wy=0

fd_init() {
  FD_DIR=$1
  FD_OUT=$2
  D=$FD_DIR/dump.jsonl
  ERR=$FD_DIR/stderr.txt
  mkdir -p "$FD_DIR" "$FD_OUT"
  : >"$D"
  export VORLIE_FRAME_DUMP="$D"
  trap fd_cleanup EXIT
  trap 'exit 143' TERM INT HUP
}

# Whether process $1 runs (a zombie has ended). Read by the shell itself:
# the waits below ask ten times a second.
fd_alive() {
  fd_st=
  { read -r fd_st </proc/"$1"/stat; } 2>/dev/null || return 1
  # The state follows the command's name, which ends with the last ") ".
  fd_st=${fd_st##*) }
  [ -n "$fd_st" ] && [ "${fd_st%"${fd_st#?}"}" != Z ]
}

# fd_clock: sets fd_now to the seconds since the epoch. A wait asks for the
# time only every tenth round (a program started ten times a second costs
# as much as what it waits for); fd_due N answers whether round N is one.
fd_clock() {
  fd_now=$(date +%s)
}
fd_due() {
  [ $(($1 % 10)) -eq 0 ]
}
# fd_nap N: the pause after round N of a wait. The program answers most
# input within a frame or two, so the first rounds look again after 20 ms
# (a wait of 100 ms a round cost a test of many steps more than the frames
# it waited for); a longer wait looks every 100 ms.
fd_nap() {
  if [ "$1" -lt 10 ]; then sleep 0.02; else sleep 0.1; fi
}

# Every descendant of $1, children before their own children.
fd_descendants() {
  for c in $(pgrep -P "$1" 2>/dev/null); do
    echo "$c"
    fd_descendants "$c"
  done
}

# Ends process $1 and every process under it: their ids are taken first,
# then the process is asked to end (killed after 5 s), then the rest go.
fd_end() {
  fd_kids=$(fd_descendants "$1")
  kill "$1" 2>/dev/null
  fd_i=0
  while [ $fd_i -lt 50 ] && fd_alive "$1"; do
    sleep 0.1
    fd_i=$((fd_i + 1))
  done
  fd_alive "$1" && kill -9 "$1" 2>/dev/null
  for fd_k in $fd_kids; do kill "$fd_k" 2>/dev/null; done
  for fd_k in $fd_kids; do
    fd_i=0
    while [ $fd_i -lt 30 ] && fd_alive "$fd_k"; do
      sleep 0.1
      fd_i=$((fd_i + 1))
    done
    fd_alive "$fd_k" && kill -9 "$fd_k" 2>/dev/null
  done
  wait "$1" 2>/dev/null
  return 0
}

fd_cleanup() {
  fd_rc=$?
  trap - EXIT
  [ -n "${pid:-}" ] && fd_end "$pid"
  pid=
  if [ -n "${xpid:-}" ]; then
    kill "$xpid" 2>/dev/null
    fd_i=0
    while [ $fd_i -lt 50 ] && fd_alive "$xpid"; do
      sleep 0.1
      fd_i=$((fd_i + 1))
    done
    fd_alive "$xpid" && kill -9 "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
  fi
  exit $fd_rc
}

fd_nl='
'

# fd_last: sets fd_head to the start of the dump's last line whose header
# is whole (up to its "mouse"; the first kilobyte of a line), "" when there
# is none. Only tail and cut run, on what the shell then splits in one go:
# the waits below ask ten times a second, and a jq costs tens of
# milliseconds to start.
fd_last() {
  fd_t=$(tail -n 2 "$D" 2>/dev/null | cut -c 1-1024)
  fd_ifs=$IFS
  IFS=$fd_nl
  set -f
  set -- $fd_t
  set +f
  IFS=$fd_ifs
  fd_head=
  while [ $# -gt 0 ]; do
    case $1 in *'"mouse":['*']'*) fd_head=$1 ;; esac
    shift
  done
}

# fd_hdr KEY: sets fd_v to what fd_head gives KEY (frame, presented, idle,
# inputs, rev, taken: a number, true or false; size and mouse: "x,y");
# fails when it has none. The header comes before the panes and items, so
# the first "KEY": is its.
fd_hdr() {
  case $fd_head in
    *"\"$1\":"*) ;;
    *) fd_v= && return 1 ;;
  esac
  fd_v=${fd_head#*\"$1\":}
  case $fd_v in
    \[*) fd_v=${fd_v#\[} && fd_v=${fd_v%%\]*} ;;
    *) fd_v=${fd_v%%[,\}]*} ;;
  esac
}

# The last whole line of the dump (a line still being written is skipped).
fd_line() {
  tail -n 2 "$D" 2>/dev/null | jq -R -c 'fromjson? // empty' 2>/dev/null | tail -n 1
}

# Every filter runs with the line bound to $f and these functions: an
# item's inpane("tools") holds when it was drawn in a pane of that kind.
FD_DEFS='. as $f | def inpane($k): . as $i | any($f.panes[]; .kind == $k and .id == $i.pane);'

# jq -r FILTER on the last whole line. One jq run: waits call it ten times
# a second, beside the program they wait for.
fd_get() {
  tail -n 2 "$D" 2>/dev/null | fd_filter "$1"
}
# jq -r FILTER on the last whole line of those read from standard input.
fd_filter() {
  jq -n -R -r "[inputs | fromjson? // empty] | if length == 0 then empty else last | $FD_DEFS $1 end" 2>/dev/null
}

fd_frame() {
  fd_last
  fd_hdr frame
  echo "${fd_v:--1}"
}

# fd_settle WHAT: waits until the program has nothing more to draw (a
# preview drawn bit by bit, a model rebuilt, thumbnails made) after the
# input sent last.
fd_settle() {
  fd_want=${FD_SENT:-0}
  fd_hold "$1 (the program settling)" fd_is_settled
}
fd_is_settled() {
  fd_hdr idle && [ "$fd_v" = true ] && fd_hdr inputs && [ "$fd_v" -ge "$fd_want" ]
}

# The document's revision; fd_edited WHAT REV waits until it moved past REV.
fd_rev() {
  fd_last
  fd_hdr rev
  echo "${fd_v:-0}"
}
fd_edited() {
  fd_want=$2
  fd_hold "$1 (the document changing)" fd_is_edited
}
fd_is_edited() {
  fd_hdr rev && [ "$fd_v" -gt "$fd_want" ]
}

# The status line's message as drawn, "" when none.
fd_status() {
  fd_get '[.items[] | select(.id == "status.message") | .text] | last // ""'
}

fail() {
  echo "FAILED: $*"
  if [ -n "${FD_OUT:-}" ] && [ -n "${DISPLAY:-}" ]; then
    import -window root "$FD_OUT/last.png" 2>/dev/null && echo "the screen then: $FD_OUT/last.png"
  fi
  [ -n "${FD_FILE:-}" ] && echo "$FD_FILE reads: $(jq -c . "$FD_FILE" 2>&1 | cut -c 1-600)"
  fd_seen=$(fd_line | jq -c '{frame, modal, pointer, keyboard, status, inputs, rev,
      shown: [.items[] | select(.kind != "text" or .pane == 0) | [.id, .text] | join(":")] | .[:80]}' 2>/dev/null)
  echo "the last frame: ${fd_seen:-none}"
  if [ -n "${ERR:-}" ] && [ -s "$ERR" ]; then
    echo "the program's standard error:"
    tail -n 40 "$ERR"
  fi
  exit 1
}

# fd_wait WHAT FILTER [LIMIT]: waits until jq FILTER, run on the last whole
# line, answers true; else fails: "WHAT did not happen within LIMIT s".
fd_wait() {
  fd_filter_is=$2
  fd_hold "$1" fd_jq_holds "${3:-}"
}
fd_jq_holds() {
  [ "$(fd_get "$fd_filter_is")" = true ]
}

# fd_hold WHAT TEST [LIMIT]: waits until the shell command TEST holds (it
# reads the dump: the header's fields through fd_hdr, which fd_last has
# read); else fails as fd_wait does. TEST runs again only once the dump has
# grown.
# With FD_WAITER (framedump_wait, which e2e.h's scripts are given), the
# tests of the header above are waited for in that one process; a jq test,
# and every test without it, is asked again by the shell after a nap.
fd_hold() {
  fd_limit "${3:-}"
  if [ -n "${FD_WAITER:-}" ]; then
    case $2 in
      fd_has_frame) fd_how=frame ;;
      fd_has_inputs) fd_how="inputs $fd_want" ;;
      fd_has_mouse) fd_how="mouse $fd_want" ;;
      fd_is_settled) fd_how="settled $fd_want" ;;
      fd_is_edited) fd_how="edited $fd_want" ;;
      *) fd_how= ;;
    esac
    if [ -n "$fd_how" ]; then
      "$FD_WAITER" "$D" "${pid:--}" "$fd_lim" $fd_how
      case $? in
        0) return 0 ;;
        1) fail "$1 did not happen within $fd_lim s" ;;
        2) fail "$1: the program ended while waited for" ;;
        *) fail "$1: $FD_WAITER could not wait" ;;
      esac
    fi
  fi
  fd_clock
  fd_end_at=$((fd_now + fd_lim))
  fd_was=-1
  fd_round=0
  while :; do
    fd_size=$(wc -c <"$D" 2>/dev/null)
    if [ "${fd_size:-0}" != "$fd_was" ]; then
      fd_was=${fd_size:-0}
      fd_last
      [ -n "$fd_head" ] && "$2" && return 0
    fi
    if [ -n "${pid:-}" ] && ! fd_alive "$pid"; then fail "$1: the program ended while waited for"; fi
    fd_round=$((fd_round + 1))
    if fd_due $fd_round; then
      fd_clock
      [ "$fd_now" -ge "$fd_end_at" ] && fail "$1 did not happen within $fd_lim s"
    fi
    fd_nap $fd_round
  done
}

# fd_jq WHAT FILE FILTER [LIMIT]: waits until jq -r FILTER, run on FILE (a
# configuration, a saved project), answers true.
fd_jq() {
  FD_FILE=$2
  fd_poll "$1" "${4:-}" fd_jq_true "$2" "$3"
  FD_FILE=
}
fd_jq_true() {
  [ -f "$1" ] && [ "$(jq -r "$2" "$1" 2>/dev/null)" = true ]
}

# fd_poll WHAT LIMIT COMMAND...: runs the command every 0.1 s until it
# succeeds; at LIMIT seconds (fd_limit; "" for FD_LIMIT) fails saying WHAT
# did not happen.
fd_poll() {
  fd_what=$1
  fd_limit "$2"
  shift 2
  fd_clock
  fd_end_at=$((fd_now + fd_lim))
  fd_round=0
  until "$@" >/dev/null 2>&1; do
    fd_round=$((fd_round + 1))
    if fd_due $fd_round; then
      fd_clock
      [ "$fd_now" -ge "$fd_end_at" ] && fail "$fd_what did not happen within $fd_lim s"
    fi
    fd_nap $fd_round
  done
}

# fd_until WHAT COMMAND [LIMIT]: waits until the shell command succeeds.
fd_until() {
  fd_poll "$1" "${3:-}" sh -c "$2"
}

fd_start() {
  # The X server answering first: one just started may not take clients yet.
  fd_poll "the X server on ${DISPLAY:-} answering" "" xdotool getdisplaygeometry
  : >"$ERR"
  : >"$D"
  "$@" 2>"$ERR" &
  pid=$!
}

# Waits for the program's window: shown, given the keyboard and drawn. The
# first frame is waited for first: its line in the dump is read by the
# shell (wc, tail) while the window's search starts xdotool, which costs a
# starting program, and several at once, their processors.
fd_window() {
  fd_hold "the program's first frame" fd_has_frame
  fd_end_at=$(($(date +%s) + FD_LIMIT))
  fd_w=
  while [ -z "$fd_w" ]; do
    fd_w=$(xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null | head -n 1)
    [ -z "$fd_w" ] && fd_w=$(xdotool search --onlyvisible --name . 2>/dev/null | head -n 1)
    if [ -z "$fd_w" ]; then
      fd_alive "$pid" || fail "the window: the program ended before showing it"
      [ "$(date +%s)" -ge "$fd_end_at" ] && fail "the program's window did not show within $FD_LIMIT s"
      sleep 0.1
    fi
  done
  WIN=$fd_w
  fd_end_at=$(($(date +%s) + FD_LIMIT))
  while [ "$(xdotool getwindowfocus 2>/dev/null)" != "$WIN" ]; do
    [ "$(date +%s)" -ge "$fd_end_at" ] && fail "the window did not take the keyboard within $FD_LIMIT s"
    xdotool windowfocus "$WIN" 2>/dev/null
    sleep 0.1
  done
  eval "$(xdotool getwindowgeometry --shell "$WIN" 2>/dev/null | grep -E '^(X|Y)=')"
  fd_wx=${X:-0}
  fd_wy=${Y:-0}
}

# The input taken in so far (presses and releases of keys and buttons).
fd_inputs() {
  fd_last
  fd_hdr inputs
  echo "${fd_v:-0}"
}
fd_has_frame() {
  fd_hdr frame && [ "$fd_v" -ge 0 ]
}

# fd_sent WHAT N BEFORE: waits until the program has taken in N more input
# events than BEFORE.
fd_sent() {
  FD_SENT=$(($3 + $2))
  fd_want=$FD_SENT
  fd_hold "the program taking in $1" fd_has_inputs
}

fd_has_inputs() {
  fd_hdr inputs && [ "$fd_v" -ge "$fd_want" ]
}
fd_has_mouse() {
  fd_hdr mouse && [ "$fd_v" = "$fd_want" ]
}

# fd_find FILTER: the centre "x y" (window pixels) of the last item for
# which jq FILTER (run on an item) holds; "" when none.
fd_find() {
  fd_get "[.items[] | select($1)] | last | select(. != null) | .rect |
    \"\\(.[0] + .[2] / 2 | floor) \\(.[1] + .[3] / 2 | floor)\""
}

# fd_under X Y: the items under a point, the top one last (for writing
# scripts: FD_TRACE=1 makes fd_at print them).
fd_under() {
  fd_get "[.items[] | select(.rect[0] <= $1 and $1 < .rect[0] + .rect[2] and .rect[1] <= $2 and
    $2 < .rect[1] + .rect[3]) | \"\\(.kind) \\(.id) \\(.text)\"] | join(\" | \")"
}

# fd_point WHAT FILTER: waits for the item, moves the pointer onto its centre
# and, for a control, waits until it is under the pointer (hot).
fd_point() {
  fd_wait "$1 to be shown" "any(.items[]; $2)"
  set -- "$1" "$2" $(fd_find "$2")
  xdotool mousemove $((fd_wx + $3)) $((fd_wy + $4))
  if [ "$(fd_get "[.items[] | select($2)] | last | .kind")" != text ]; then
    fd_wait "$1 under the pointer" "[.items[] | select($2)] | last | .hot"
  fi
}

# fd_click WHAT FILTER [BUTTON]: points at the item and clicks it; waits
# until the program took the press and the release in.
fd_click() {
  fd_point "$1" "$2"
  fd_press "${3:-1}" "the click on $1"
}

# fd_move X Y: the pointer to a point of the window, once the program saw
# it there.
fd_move() {
  xdotool mousemove $((fd_wx + $1)) $((fd_wy + $2))
  fd_want="$1,$2"
  fd_hold "the pointer at $1,$2" fd_has_mouse
}

# fd_drag X0 Y0 X1 Y1 [STEPS] [BUTTON]: a drag in STEPS moves (4 unless
# given), each seen by the program before the next.
fd_drag() {
  fd_move "$1" "$2"
  fd_before=$(fd_inputs)
  xdotool mousedown "${6:-1}"
  fd_sent "the press that starts the drag from $1,$2" 1 "$fd_before"
  fd_n=${5:-4}
  fd_s=1
  while [ $fd_s -le $fd_n ]; do
    fd_move $(($1 + ($3 - $1) * fd_s / fd_n)) $(($2 + ($4 - $2) * fd_s / fd_n))
    fd_s=$((fd_s + 1))
  done
  fd_before=$(fd_inputs)
  xdotool mouseup "${6:-1}"
  fd_sent "the release that ends the drag at $3,$4" 1 "$fd_before"
}

# fd_path X0 Y0 X1 Y1 ...: a drag with the button held along the points
# given, each seen by the program before the next.
fd_path() {
  fd_move "$1" "$2"
  fd_before=$(fd_inputs)
  xdotool mousedown 1
  fd_sent "the press at $1,$2" 1 "$fd_before"
  shift 2
  while [ $# -ge 2 ]; do
    fd_move "$1" "$2"
    fd_lx=$1
    fd_ly=$2
    shift 2
  done
  fd_before=$(fd_inputs)
  xdotool mouseup 1
  fd_sent "the release at ${fd_lx:-?},${fd_ly:-?}" 1 "$fd_before"
}

# fd_down BUTTON / fd_up BUTTON: a button pressed or let go where the
# pointer is, once the program took it in.
fd_down() {
  fd_before=$(fd_inputs)
  xdotool mousedown "$1"
  fd_sent "the press of button $1" 1 "$fd_before"
}
fd_up() {
  fd_before=$(fd_inputs)
  xdotool mouseup "$1"
  fd_sent "the release of button $1" 1 "$fd_before"
}

# fd_keydown MOD / fd_keyup MOD: a modifier held down or let go around a
# click. The count of input does not hold modifiers, nor need it: the
# window system gives each later key and click the modifiers' state.
fd_keydown() {
  xdotool keydown "$1"
  sleep 0.1
}
fd_keyup() {
  xdotool keyup "$1"
  sleep 0.1
}

# fd_double X Y: a double click at a point of the window (the second click
# 0.1 s after the first).
fd_double() {
  xdotool mousemove $((fd_wx + $1)) $((fd_wy + $2))
  fd_before=$(fd_inputs)
  xdotool mousedown 1 sleep 0.05 mouseup 1 sleep 0.1 mousedown 1 sleep 0.05 mouseup 1
  fd_sent "the double click at $1,$2" 4 "$fd_before"
}

# fd_wheel X Y N [BUTTON]: N turns of the wheel (button 5 down, 4 up) over a
# point, each taken in before the next.
fd_wheel() {
  fd_move "$1" "$2"
  fd_n=0
  while [ $fd_n -lt "$3" ]; do
    fd_before=$(fd_inputs)
    xdotool click "${4:-5}"
    fd_sent "the turn of the wheel" 1 "$fd_before"
    fd_n=$((fd_n + 1))
  done
}

# fd_press BUTTON WHAT: a click where the pointer is.
fd_press() {
  fd_before=$(fd_inputs)
  xdotool mousedown "$1"
  sleep 0.1
  xdotool mouseup "$1"
  fd_sent "$2" 2 "$fd_before"
}

# fd_at X Y [BUTTON]: a click at a point of the window (for pictures, not
# controls: the canvas, the 3D view).
# The press waits until the program saw the pointer there: on a busy
# machine a move and the press after it can reach one frame together, and
# the press would then be judged by where the pointer was before.
fd_at() {
  [ -n "${FD_TRACE:-}" ] && echo "at $1,$2: $(fd_under "$1" "$2")"
  fd_move "$1" "$2"
  fd_press "${3:-1}" "the click at $1,$2"
}

# fd_key KEY...: each key pressed and released in turn (xdotool names).
fd_key() {
  for fd_k in "$@"; do
    fd_before=$(fd_inputs)
    xdotool keydown "$fd_k"
    sleep 0.1
    xdotool keyup "$fd_k"
    fd_sent "the key $fd_k" 2 "$fd_before"
  done
}

# fd_chord MOD KEY: KEY pressed and released with MOD held (ctrl, shift ...).
fd_chord() {
  fd_before=$(fd_inputs)
  xdotool keydown "$1"
  sleep 0.1
  xdotool keydown "$2"
  sleep 0.1
  xdotool keyup "$2"
  xdotool keyup "$1"
  fd_sent "the keys $1+$2" 2 "$fd_before"
}

# fd_send_quit: Ctrl+Q, for a program that ends on it (so not waited on
# here: follow it with fd_gone).
fd_send_quit() {
  xdotool keydown ctrl sleep 0.1 keydown q sleep 0.1 keyup q keyup ctrl
}

# fd_type TEXT: typed key by key (letters, digits, spaces and . - _ / # ').
fd_type() {
  fd_before=$(fd_inputs)
  fd_n=0
  fd_rest=$1
  while [ -n "$fd_rest" ]; do
    fd_c=${fd_rest%"${fd_rest#?}"}
    fd_rest=${fd_rest#?}
    [ "$fd_c" = " " ] && fd_c=space
    [ "$fd_c" = "." ] && fd_c=period
    [ "$fd_c" = "-" ] && fd_c=minus
    [ "$fd_c" = "_" ] && fd_c=underscore
    [ "$fd_c" = "/" ] && fd_c=slash
    [ "$fd_c" = "#" ] && fd_c=numbersign
    [ "$fd_c" = "'" ] && fd_c=apostrophe
    xdotool key "$fd_c"
    fd_n=$((fd_n + 2))
  done
  fd_sent "the typing of \"$1\"" "$fd_n" "$fd_before"
}

# fd_changed WHAT FILE STAMP [LIMIT]: waits until FILE's modification time
# (stat -c %y) is no longer STAMP.
fd_changed() {
  fd_poll "$1 ($2 changing)" "${4:-}" fd_differs "$2" "$3"
}
fd_differs() {
  [ "$(stat -c %y "$1" 2>/dev/null)" != "$2" ]
}

# fd_gone WHAT [LIMIT]: waits until the program has ended; its exit status
# is then in $status.
fd_gone() {
  fd_limit "${2:-}"
  fd_clock
  fd_end_at=$((fd_now + fd_lim))
  fd_round=0
  while fd_alive "$pid"; do
    fd_round=$((fd_round + 1))
    if fd_due $fd_round; then
      fd_clock
      [ "$fd_now" -ge "$fd_end_at" ] && fail "$1 within $fd_lim s"
    fi
    sleep 0.1
  done
  wait "$pid"
  status=$?
  pid=
}

# fd_shot FILE: the screen as it is now.
fd_shot() {
  import -window root "$1"
}
