#!/bin/bash
# jwcx host (the Linux build) runs t638.exe under Wine as the host does: keys
# typed into the real window, Enter answers with the rectangle that host
# reports, Escape leaves the host's file unchanged, which it reports as no
# change; the folder's own JWC_TEMP.TXT comes back each time.
source "$(dirname "$0")/../harness.sh"
if [ ! -x "${JWCX_NATIVE:-}" ]; then
  echo "SKIP: no Linux jwcx at '${JWCX_NATIVE:-}' (build the linux preset first)"
  exit 0
fi
setup
printf 'mine\r\n' >"$APP/JWC_TEMP.TXT"

# run_host NAME KEYS...: jwcx host with the dialog, the keys typed into it.
run_host() {
  local name=$1
  shift
  "$JWCX_NATIVE" host "$T638_FIXTURES/host-cp932.txt" --timeout 120 -- "$APP/t638.exe" >"$WORK/$name.out" 2>"$WORK/$name.err" 9>&- &
  APP_PID=$!
  FORM=$(find_window "$FORM_CAPTION") || fail "$name: the dialog did not open"
  focus "$FORM"
  "$@"
  wait "$APP_PID"
  HOST_STATUS=$?
  APP_PID=
  log "$name: jwcx host said (status $HOST_STATUS):"
  sed 's/^/    /' "$WORK/$name.out"
  [ "$(cat "$APP/JWC_TEMP.TXT")" = "$(printf 'mine\r\n')" ] || fail "$name: the folder's JWC_TEMP.TXT is not back"
}
ok_keys() { type_text 100; key Tab; type_text 50; key Return; }
cancel_keys() { type_text 100; key Escape; }

run_host ok ok_keys
((HOST_STATUS == 0)) || fail "ok: status $HOST_STATUS"
grep -qx 'exit: status 0' "$WORK/ok.out" || fail "ok: no exit status 0"
grep -qx 'answer: changed' "$WORK/ok.out" || fail "ok: the answer is not reported as changed"
grep -qx 'summary: adds 4 lines on lg2-ly5' "$WORK/ok.out" || fail "ok: not the rectangle's summary"

run_host cancel cancel_keys
((HOST_STATUS == 0)) || fail "cancel: status $HOST_STATUS"
grep -qx 'answer: unchanged (no change: the user cancelled)' "$WORK/cancel.out" || fail "cancel: not reported as no change"
pass
