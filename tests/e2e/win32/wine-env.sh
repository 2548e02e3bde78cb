# The Wine prefix and the virtual screen the dialog runs on. Sourced by the
# harness and by the session script; needs T638_E2E_WORK.
export WINEPREFIX=$T638_E2E_WORK/wineprefix
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ja_JP.UTF-8
unset WINEARCH
WINE_ENV_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SESSION_FILE=$T638_E2E_WORK/session.env

# Callers hold a lock on descriptor 9; nothing started here inherits it
# (9>&-), or a lasting process would keep the lock.

# prepare_prefix: a prefix once per build folder, with the CJK font mapped.
# Prints why on failure.
prepare_prefix() {
  [ -f "$WINEPREFIX/.t638-ready" ] && return 0
  echo "creating the Wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  wineboot -i >"$T638_E2E_WORK/wineboot.log" 2>&1 9>&-
  wine regedit "$WINE_ENV_DIR/font.reg" >>"$T638_E2E_WORK/wineboot.log" 2>&1 9>&-
  wineserver -w 9>&-
  if ! grep -q '"Tahoma"="Noto Sans CJK JP"' "$WINEPREFIX/user.reg"; then
    echo "the font mapping did not reach the prefix (see $T638_E2E_WORK/wineboot.log)"
    return 1
  fi
  touch "$WINEPREFIX/.t638-ready"
}

# start_xvfb FOLDER: a virtual screen; sets XVFB_PID and DISPLAY. It runs
# detached from the caller's output and ends by itself after half an hour,
# should nobody stop it.
start_xvfb() {
  local fdfile=$1/display i
  : >"$fdfile"
  setsid timeout 1800 Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp \
    8>"$fdfile" </dev/null >"$1/xvfb.log" 2>&1 9>&- &
  XVFB_PID=$!
  for ((i = 0; i < 100; i++)); do
    [ -s "$fdfile" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || { echo "Xvfb did not start (see $1/xvfb.log)"; return 1; }
    sleep 0.1
  done
  [ -s "$fdfile" ] || { echo "Xvfb gave no display number"; return 1; }
  export DISPLAY=":$(head -n1 "$fdfile")"
}

# session_alive: true when the suite's screen from the session file still runs.
session_alive() {
  [ -f "$SESSION_FILE" ] || return 1
  local SESSION_DISPLAY= SESSION_XVFB=
  source "$SESSION_FILE"
  [ -n "$SESSION_XVFB" ] && kill -0 "$SESSION_XVFB" 2>/dev/null
}
