#!/bin/bash
# jwcx host end to end (native): check.sh CASE WORK. Each case gets a folder
# of its own that already holds a JWC_TEMP.TXT of its own ("mine"), which must
# be there again, unchanged, after every run; nothing else may be left.
#   t638       headless t638: OK (an answer of four lines, a picture, --keep)
#              and Cancel (unchanged: no change)
#   offset     the offset example: an answer; without offset.dat it fails
#   awk        a command written in awk, in a few lines
#   crash      a command that kills itself with SIGSEGV
#   hang       a command that never ends: the timeout ends it and all it started
#   signal     SIGINT and SIGTERM to jwcx host while the command runs
#   rejected   a command whose answer check rejects
#   usage      a missing command, a .exe without wine, wrong options
set -uo pipefail
case_=$1 work=$2
rm -rf "$work" && mkdir -p "$work/cmd" && cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }
printf 'mine\r\n' >cmd/JWC_TEMP.TXT
host_file=$DATA/t638/host.txt

# run NAME [jwcx host ARGS...]: output in NAME.out and NAME.err, status in rc.
run() {
  local name=$1
  shift
  "$JWCX" host "$@" >"$name.out" 2>"$name.err"
  rc=$?
  echo "--- $name (status $rc)" >>transcript.txt
  cat "$name.out" >>transcript.txt
}
expect_rc() { [ "$rc" = "$1" ] || fail "$2: status $rc, not $1; $(cat "$2.out" "$2.err")"; }
expect_out() { grep -Eq "$2" "$1.out" || fail "$1: output does not match $2: $(cat "$1.out")"; }
# The folder's own file is back, unchanged, and nothing else is left over.
expect_restored() {
  [ "$(cat cmd/JWC_TEMP.TXT)" = "$(printf 'mine\r\n')" ] || fail "$1: the folder's JWC_TEMP.TXT is not back: $(cat -A cmd/JWC_TEMP.TXT)"
  local extra
  extra=$(cd cmd && ls -A | grep -Ev "^(JWC_TEMP\.TXT|${2:-none})$")
  [ -z "$extra" ] || fail "$1: left behind: $extra"
}

case $case_ in
t638)
  cp "$T638" cmd/t638
  run ok "$host_file" --svg ok.svg -- cmd/t638 --width 100 --height 50 --settings t638.dat
  expect_rc 0 ok
  expect_out ok '^exit: status 0$'
  expect_out ok '^answer: changed$'
  expect_out ok '^summary: adds 4 lines on lg0-ly0$'
  grep -q '>answer: 4 entities' ok.svg || fail "the picture does not show the answer"
  expect_restored ok 't638|t638\.dat'
  run cancel "$host_file" -- cmd/t638 --cancel --settings t638.dat
  expect_rc 0 cancel
  expect_out cancel '^answer: unchanged \(no change: the user cancelled\)$'
  expect_restored cancel 't638|t638\.dat'
  # Kept: beside the folder's own file, under a name of its own.
  run keep "$host_file" --keep -- cmd/t638 --width 10 --height 10 --place 4 --settings t638.dat
  expect_rc 0 keep
  expect_out keep "^kept: .*/cmd/JWC_TEMP\\.TXT\\.answer$"
  tr -d '\r' <cmd/JWC_TEMP.TXT.answer | grep -q '^-5 -5 5 -5$' || fail "the kept answer is not the answer"
  expect_restored keep 't638|t638\.dat|JWC_TEMP\.TXT\.answer'
  # With no file of its own in the folder, the kept answer is JWC_TEMP.TXT.
  mkdir bare && cp "$T638" bare/t638
  run bare "$host_file" --keep -- bare/t638 --width 10 --height 10 --place 4 --settings t638.dat
  expect_rc 0 bare
  tr -d '\r' <bare/JWC_TEMP.TXT | grep -q '^-5 -5 5 -5$' || fail "the kept answer is not JWC_TEMP.TXT"
  ;;
offset)
  cp "$OFFSET" cmd/offset
  printf 'distance=5\r\n' >cmd/offset.dat
  run outward "$OFFSET_SAMPLES/outward/JWC_TEMP.TXT" -- cmd/offset
  expect_rc 0 outward
  expect_out outward '^answer: changed$'
  expect_out outward '^summary: adds [0-9]+ lines?, .* on '
  expect_restored outward 'offset|offset\.dat'
  # Nothing it can offset: it leaves the file alone, which is no change.
  run nothing "$OFFSET_SAMPLES/nothing/JWC_TEMP.TXT" -- cmd/offset
  expect_rc 0 nothing
  expect_out nothing '^answer: unchanged \(no change: the user cancelled\)$'
  rm cmd/offset.dat
  run no_settings "$OFFSET_SAMPLES/outward/JWC_TEMP.TXT" -- cmd/offset
  expect_rc 4 no_settings
  expect_out no_settings '^exit: status 1$'
  expect_out no_settings '^answer: unchanged'
  grep -q 'offset.dat needs a line distance=NUMBER' no_settings.err || fail "the command's message is not passed on"
  expect_restored no_settings 'offset'
  ;;
awk)
  # Every line of the selection drawn again 10 to the right, in colour 2.
  cat >cmd/shift.sh <<'AWK'
#!/bin/sh
cd "$(dirname "$0")" || exit 1
awk 'BEGIN { ORS = "\r\n"; print "lc2" }
     { sub(/\r$/, "") }
     NF == 4 && $1 ~ /^-?[0-9.]+$/ { print $1 + 10, $2, $3 + 10, $4 }' JWC_TEMP.TXT >answer.tmp &&
  mv answer.tmp JWC_TEMP.TXT
AWK
  chmod +x cmd/shift.sh
  run awk "$host_file" --svg awk.svg -- cmd/shift.sh
  expect_rc 0 awk
  expect_out awk '^answer: changed$'
  expect_out awk '^summary: adds 1 line on the host.s current layer$|^summary: adds [0-9]+ lines? on '
  expect_restored awk 'shift\.sh'
  ;;
crash)
  printf '#!/bin/sh\nprintf "half" >"$(dirname "$0")/JWC_TEMP.TXT"\nkill -SEGV $$\n' >cmd/crash.sh
  chmod +x cmd/crash.sh
  run crash "$host_file" -- cmd/crash.sh
  expect_rc 4 crash
  expect_out crash '^exit: crashed, killed by signal 11 \(SIGSEGV\)$'
  expect_out crash "JWC_TEMP\\.TXT:1: the last line has no line end"
  expect_restored crash 'crash\.sh'
  ;;
hang)
  # It starts a child that would outlive it: the whole group must end.
  printf '#!/bin/sh\nsleep 300 &\necho $! >"$(dirname "$0")/../child.pid"\nwait\n' >cmd/hang.sh
  chmod +x cmd/hang.sh
  run hang "$host_file" --timeout 0.5 -- cmd/hang.sh
  expect_rc 4 hang
  expect_out hang '^exit: ended after the timeout of 0\.5 s$'
  expect_out hang '^answer: unchanged'
  expect_restored hang 'hang\.sh'
  child=$(cat child.pid)
  sleep 0.2
  # Ended: gone, or a zombie that its new parent has not reaped yet.
  if kill -0 "$child" 2>/dev/null; then
    [ "$(awk '{print $3}' /proc/"$child"/stat 2>/dev/null)" = Z ] || fail "the command's child still runs"
  fi
  ;;
signal)
  printf '#!/bin/sh\nprintf "x\\r\\n" >"$(dirname "$0")/JWC_TEMP.TXT"\ntouch "$(dirname "$0")/../started"\nexec sleep 300\n' >cmd/wait.sh
  chmod +x cmd/wait.sh
  for sig in INT TERM; do
    rm -f started
    "$JWCX" host "$host_file" --timeout 60 -- cmd/wait.sh >$sig.out 2>$sig.err &
    pid=$!
    for _ in $(seq 200); do [ -e started ] && break; sleep 0.05; done
    [ -e started ] || fail "SIG$sig: the command did not start"
    kill -$sig $pid
    wait $pid
    rc=$?
    expect_rc 4 $sig
    expect_out $sig "^exit: ended by jwcx host on a signal \\(SIG$sig\\)\$"
    expect_restored SIG$sig 'wait\.sh'
  done
  ;;
rejected)
  printf '#!/bin/sh\nprintf "lg10\\r\\nfoo 1 2\\r\\npl\\r\\n0 0 1 1\\r\\n" >"$(dirname "$0")/JWC_TEMP.TXT"\n' >cmd/bad.sh
  chmod +x cmd/bad.sh
  run rejected "$host_file" -- cmd/bad.sh
  expect_rc 1 rejected
  expect_out rejected '^exit: status 0$'
  expect_out rejected 'JWC_TEMP\.TXT:1: layer group 10 is out of range 0 to F'
  expect_out rejected "JWC_TEMP\\.TXT:2: unknown keyword 'foo'"
  expect_out rejected 'JWC_TEMP\.TXT:3: the polyline is not closed: pl without #'
  expect_restored rejected 'bad\.sh'
  # A name that is taken beside it is never overwritten.
  printf 'taken' >cmd/JWC_TEMP.TXT.jwcx-host-aside
  run taken "$host_file" -- cmd/bad.sh
  expect_rc 1 taken
  [ "$(cat cmd/JWC_TEMP.TXT.jwcx-host-aside)" = taken ] || fail "a file beside it was overwritten"
  expect_restored taken 'bad\.sh|JWC_TEMP\.TXT\.jwcx-host-aside'
  ;;
usage)
  run none "$host_file"
  expect_rc 2 none
  grep -q '^jwcx host: expected -- COMMAND' none.err || fail "no command: $(cat none.err)"
  run missing "$host_file" -- cmd/no-such-command
  expect_rc 2 missing
  grep -q '^jwcx host: cmd/no-such-command: no such command$' missing.err || fail "a missing command: $(cat missing.err)"
  run timeout "$host_file" --timeout -1 -- cmd/x
  expect_rc 2 timeout
  run exchange "$work/no-such.txt" -- /bin/true
  expect_rc 2 exchange
  grep -q 'no-such.txt: no such file' exchange.err || fail "a missing exchange file: $(cat exchange.err)"
  touch cmd/prog.exe && chmod +x cmd/prog.exe
  # With no wine on PATH.
  PATH=$work/none run exe "$host_file" -- cmd/prog.exe
  expect_rc 2 exe
  grep -q 'a .exe runs under wine, which is not installed' exe.err || fail "a .exe without wine: $(cat exe.err)"
  expect_restored usage 'prog\.exe'
  ;;
*) fail "unknown case $case_" ;;
esac
exit 0
