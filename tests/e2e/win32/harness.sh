# Drives the real t638 window under Wine on a virtual X screen, with real key
# presses. Sourced by each scenario; the scenario's file name is its name.
#
# Environment (set by the CTest registration):
#   T638_EXE        the Windows t638.exe to run (64-bit: this kernel runs no 32-bit code)
#   T638_FIXTURES   folder of the fixture files
#   T638_E2E_WORK   folder for the Wine prefix and every scenario's artifacts
#
# Each scenario gets $WORK (kept after the run: screenshots, Wine's log and
# the files the tool left in $APP, the program's folder).
set -uo pipefail

SCENARIO=$(basename "$0" .sh)
HARNESS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${T638_EXE:?}" "${T638_FIXTURES:?}" "${T638_E2E_WORK:?}"
WORK=$T638_E2E_WORK/$SCENARIO
APP=$WORK/app
FORM_CAPTION='t638 - 矩形を作図'
APP_TITLE='t638 - 矩形の作図'
APP_PID=
XVFB_PID=  # set when this scenario started its own screen
FAILED=0

source "$HARNESS_DIR/wine-env.sh"

log() { printf '[%s] %s\n' "$SCENARIO" "$*"; }

# fail MESSAGE: records the failure with a screenshot of the moment; the
# scenario ends at once.
fail() {
  log "FAIL: $*"
  FAILED=1
  if [ -n "${DISPLAY:-}" ]; then
    import -window root "$WORK/failure.png" 2>/dev/null && log "screen at failure: $WORK/failure.png"
  fi
  exit 1
}

cleanup() {
  local status=$?
  if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then
    kill "$APP_PID" 2>/dev/null
    FAILED=1
  fi
  # The prefix is this suite's own and the lock below is held: every Wine
  # process in it is this scenario's. A failed scenario leaves no window
  # behind for the next one; one on its own screen leaves nothing at all.
  if ((status != 0 || FAILED)) || [ -n "$XVFB_PID" ]; then
    wineserver -k >/dev/null 2>&1 9>&-
    wineserver -w >/dev/null 2>&1 9>&-
  fi
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  if ((status != 0 || FAILED)); then
    log "artifacts kept in $WORK:"
    ls -l "$WORK" "$APP" 2>/dev/null | sed 's/^/    /'
  else
    rm -f "$APP/t638.exe"
  fi
}
trap cleanup EXIT

# One scenario at a time per prefix: they share it and its wineserver. No
# program started here may inherit the lock (9>&-), or it would hold it.
mkdir -p "$T638_E2E_WORK"
exec 9>"$T638_E2E_WORK/.lock"
flock 9

# setup [FIXTURE-FOR-JWC_TEMP.TXT [FIXTURE-FOR-t638.dat]]: the program's folder
# as the host leaves it, then Wine and the screen.
setup() {
  rm -rf "$WORK"
  mkdir -p "$APP"
  cp "$T638_EXE" "$APP/t638.exe" || fail "no program at $T638_EXE"
  if [ -n "${1:-}" ]; then cp "$T638_FIXTURES/$1" "$APP/JWC_TEMP.TXT" || fail "missing fixture $1"; fi
  if [ -n "${2:-}" ]; then cp "$T638_FIXTURES/$2" "$APP/t638.dat" || fail "missing fixture $2"; fi
  prepare_prefix || fail "no Wine prefix"
  if session_alive; then
    source "$SESSION_FILE"
    export DISPLAY=$SESSION_DISPLAY
  else
    start_xvfb "$WORK" || fail "no virtual screen"
  fi
}

# launch [ARG...]: starts the tool the way the host does (no arguments unless
# given) and waits for its window; FORM is its X window.
launch() {
  (cd "$APP" && exec wine ./t638.exe "$@") >"$WORK/wine.log" 2>&1 9>&- &
  APP_PID=$!
  FORM=$(find_window "$FORM_CAPTION") || fail "the dialog did not open"
  focus "$FORM"
}

# xdo ARGS...: xdotool, asked again when it failed on an X error (a window
# destroyed under a search, the server not reachable a moment) rather than
# with a plain "no"; a call that hangs is given up after 30 s. Errors go to
# xdotool.log.
xdo() {
  local i err
  for ((i = 0; i < 10; i++)); do
    { err=$(timeout 30 xdotool "$@" 2>&1 1>&3 3>&-); } 3>&1 && return 0
    [ -n "$err" ] || return 1
    printf '%s\n' "$err" >>"$WORK/xdotool.log"
    sleep 0.3
  done
  return 1
}

# find_window CAPTION: the X window with exactly this caption, waiting up to
# a minute.
find_window() {
  local ids i
  for ((i = 0; i < 300; i++)); do
    ids=$(xdo search --onlyvisible --name "^$1\$") && [ -n "$ids" ] && {
      head -n1 <<<"$ids"
      return 0
    }
    sleep 0.2
  done
  return 1
}

# window_open CAPTION: true when such a window is shown now.
window_open() { xdo search --onlyvisible --name "^$1\$" >/dev/null; }

# wait_closed CAPTION: waits up to 10 s for the window to go away.
wait_closed() {
  local i
  for ((i = 0; i < 100; i++)); do
    window_open "$1" || return 0
    sleep 0.1
  done
  return 1
}

focus() { xdo windowfocus --sync "$1" || fail "cannot focus window $1"; }

key() { xdo key --delay 80 "$@" || fail "xdotool key $*"; sleep 0.2; }

type_text() { xdo type --delay 80 "$1" || fail "xdotool type $1"; sleep 0.2; }

# click X Y: a left click at client pixel X,Y of the dialog. The pointer
# must move to get there: a click where it already is waits for a motion
# that never comes.
click() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdo getwindowgeometry --shell "$FORM")"
  xdo mousemove --sync $((X + $1)) $((Y + $2)) click 1 || fail "click at $1,$2"
  sleep 0.3
}

screenshot() {
  local i
  for ((i = 0; i < 5; i++)); do
    import -window root "$WORK/$1.png" 2>>"$WORK/import.log" && return 0
    sleep 0.3
  done
  fail "screenshot $1"
}

# wait_exit: the tool must end by itself once its window is closed.
wait_exit() {
  local i
  for ((i = 0; i < 300; i++)); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$APP_PID" 2>/dev/null && fail "the tool is still running 30 s after its window should have closed"
  wait "$APP_PID"
  local status=$?
  APP_PID=
  ((status == 0)) || fail "the tool ended with status $status"
}

# expect_file NAME FIXTURE: the file the tool left in its folder has exactly
# the fixture's bytes.
expect_file() {
  [ -f "$APP/$1" ] || fail "$1 is missing"
  cmp -s "$APP/$1" "$T638_FIXTURES/$2" || {
    log "expected $1 (= $2):"; od -c "$T638_FIXTURES/$2" | head -20
    log "got:"; od -c "$APP/$1" | head -20
    fail "$1 differs from $2"
  }
}

# settings_line N: line N (from 1) of the settings file, without BOM and CR.
settings_line() {
  [ -f "$APP/t638.dat" ] || fail "the settings file t638.dat is missing"
  sed -n "${1}p" "$APP/t638.dat" | sed '1s/^\xEF\xBB\xBF//; s/\r$//'
}

# expect_settings LINE=VALUE...: the settings file holds these lines.
expect_settings() {
  local pair n want got
  for pair in "$@"; do
    n=${pair%%=*}
    want=${pair#*=}
    got=$(settings_line "$n")
    [ "$got" = "$want" ] || fail "settings line $n is '$got', expected '$want'"
  done
  [ "$(head -c3 "$APP/t638.dat" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "t638.dat has no UTF-8 byte-order mark"
}

pass() { log "passed"; exit 0; }
