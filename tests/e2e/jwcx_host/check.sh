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
#   overlap    a second run on the folder while the first runs: refused
#   killed     a run killed outright: the next one names the file it left aside
#   sigchld    jwcx host started with SIGCHLD ignored: statuses and crashes
#   left       a grandchild that left the process group, and one that did not
#   no_answer  a command that ends well but deletes its answer, or puts a
#              folder in its place
#   wine       a .exe under a stand-in for wine: the environment it gets
#              (the host's locale whatever the caller's, no debugger), the
#              code page and Windows exceptions in the report, and a refusal
#              where the host's locale is not installed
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
# Every name in a folder with a digest of its bytes.
folder_state() { (cd "$1" && for f in $(ls -A); do echo "$f $(cksum <"$f" 2>/dev/null)"; done); }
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
  # Only a command that ended well may have been cancelled by its user.
  expect_out no_settings '^answer: unchanged$'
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
  expect_out crash '^answer: changed$'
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
  expect_out hang '^left running: 1 process the command started, ended by jwcx host$'
  expect_out hang '^answer: unchanged$'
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
  ;;
overlap)
  # The first run's command waits, inside the run, until the test says go.
  printf '#!/bin/sh\ncd "$(dirname "$0")" || exit 1\ntouch ../started\nwhile [ ! -e ../go ]; do sleep 0.02; done\nprintf "lc2\\r\\n0 0 10 0\\r\\n" >JWC_TEMP.TXT\n' >cmd/wait.sh
  printf '#!/bin/sh\n' >cmd/quick.sh
  chmod +x cmd/wait.sh cmd/quick.sh
  "$JWCX" host "$host_file" -- cmd/wait.sh >first.out 2>first.err &
  first=$!
  trap 'touch "$work/go"' EXIT  # a failure must not leave it waiting
  for _ in $(seq 500); do [ -e started ] && break; sleep 0.02; done
  [ -e started ] || fail "the first run's command did not start"
  before=$(folder_state cmd)
  # The same folder, by its own path and through a link to it.
  ln -s cmd via-link
  for path in cmd via-link; do
    run second "$host_file" -- "$path/quick.sh"
    expect_rc 2 second
    grep -q "^jwcx host: .*/cmd: another jwcx host runs a command in this folder; wait for it to end (nothing was touched)$" second.err ||
      fail "second run by $path: $(cat second.err)"
    [ "$(folder_state cmd)" = "$before" ] || fail "the second run by $path touched the folder"
  done
  touch go
  wait $first
  rc=$?
  cp first.out first.txt
  expect_rc 0 first
  expect_out first '^answer: changed$'
  expect_restored first 'wait\.sh|quick\.sh'
  # Once it has ended, the folder is free again.
  run third "$host_file" -- cmd/quick.sh
  expect_rc 0 third
  expect_restored third 'wait\.sh|quick\.sh'
  ;;
killed)
  printf '#!/bin/sh\necho $$ >"$(dirname "$0")/../command.pid"\nexec sleep 300\n' >cmd/wait.sh
  chmod +x cmd/wait.sh
  "$JWCX" host "$host_file" -- cmd/wait.sh >killed.out 2>killed.err &
  host_pid=$!
  for _ in $(seq 500); do [ -s command.pid ] && break; sleep 0.02; done
  [ -s command.pid ] || fail "the command did not start"
  kill -KILL $host_pid
  wait $host_pid 2>/dev/null
  kill -KILL "$(cat command.pid)"
  # What a run killed outright leaves: its copy of the host file in place,
  # the folder's own file aside.
  cmp -s cmd/JWC_TEMP.TXT "$host_file" || fail "the killed run did not leave its copy of the host file"
  [ "$(cat cmd/JWC_TEMP.TXT.jwcx-host-aside)" = "$(printf 'mine\r\n')" ] || fail "the folder's own file is not aside"
  printf '#!/bin/sh\n' >cmd/wait.sh
  before=$(folder_state cmd)
  run next "$host_file" -- cmd/wait.sh
  expect_rc 2 next
  grep -q "^jwcx host: .*/cmd/JWC_TEMP\.TXT: the folder's own JWC_TEMP\.TXT is still aside as JWC_TEMP\.TXT\.jwcx-host-aside, where a run that was killed left it; put it back as JWC_TEMP\.TXT" next.err ||
    fail "the next run does not name the file aside: $(cat next.err)"
  [ "$(folder_state cmd)" = "$before" ] || fail "the next run touched the folder"
  # Put back as the message says, the folder works again.
  mv cmd/JWC_TEMP.TXT.jwcx-host-aside cmd/JWC_TEMP.TXT
  run again "$host_file" -- cmd/wait.sh
  expect_rc 0 again
  expect_restored again 'wait\.sh'
  ;;
sigchld)
  # Started by a parent that ignores SIGCHLD, which the command would inherit
  # and with it the loss of its status: every end is still told as it was.
  printf '#!/bin/sh\nexit 3\n' >cmd/three.sh
  printf '#!/bin/sh\nkill -SEGV $$\n' >cmd/segv.sh
  # SigIgn is a hexadecimal mask, bit 16 for SIGCHLD (17).
  printf '#!/bin/sh\nign=$(sed -n "s/^SigIgn:[[:space:]]*//p" /proc/$$/status)\n[ $(( (0x$ign >> 16) & 1 )) = 0 ] || exit 9\n' >cmd/fine.sh
  chmod +x cmd/three.sh cmd/segv.sh cmd/fine.sh
  for c in 'three|4|^exit: status 3$' 'segv|4|^exit: crashed, killed by signal 11 \(SIGSEGV\)$' 'fine|0|^exit: status 0$'; do
    IFS='|' read -r name want line <<<"$c"
    env --ignore-signal=CHLD "$JWCX" host "$host_file" -- "cmd/$name.sh" >"$name.out" 2>"$name.err"
    rc=$?
    expect_rc "$want" "$name"
    expect_out "$name" "$line"
  done
  expect_out three '^answer: unchanged$'
  expect_out segv '^answer: unchanged$'
  # fine.sh did not find SIGCHLD ignored: the command gets a fresh start.
  expect_out fine '^answer: unchanged \(no change: the user cancelled\)$'
  expect_restored sigchld 'three\.sh|segv\.sh|fine\.sh'
  ;;
left)
  # Exits 0 at once, leaving a grandchild in a session of its own that would
  # write into the folder long after, and one in its own process group.
  cat >cmd/leave.sh <<'SH'
#!/bin/sh
dir=$(cd "$(dirname "$0")" && pwd)
setsid sh -c "sleep 300 & echo \$\$ \$! >'$dir/../late.tmp' && mv '$dir/../late.tmp' '$dir/../late.pid'; wait; echo LATE >'$dir/JWC_TEMP.TXT'" </dev/null >/dev/null 2>&1 &
sleep 300 </dev/null >/dev/null 2>&1 &
echo $! >"$dir/../group.pid"
while [ ! -e "$dir/../late.pid" ]; do sleep 0.01; done
exit 0
SH
  chmod +x cmd/leave.sh
  run leave "$host_file" -- cmd/leave.sh
  expect_rc 0 leave
  # The setsid shell and its sleep, and the sleep in the group.
  expect_out leave '^left running: 3 processes the command started, ended by jwcx host$'
  expect_out leave '^answer: unchanged \(no change: the user cancelled\)$'
  for pid in $(cat late.pid group.pid); do
    ! kill -0 "$pid" 2>/dev/null || fail "process $pid still runs after jwcx host ended"
  done
  expect_restored left 'leave\.sh'
  ;;
no_answer)
  printf '#!/bin/sh\nrm "$(dirname "$0")/JWC_TEMP.TXT"\n' >cmd/delete.sh
  printf '#!/bin/sh\nrm "$(dirname "$0")/JWC_TEMP.TXT" && mkdir "$(dirname "$0")/JWC_TEMP.TXT"\n' >cmd/folder.sh
  printf '#!/bin/sh\nrm "$(dirname "$0")/JWC_TEMP.TXT"\nexit 2\n' >cmd/fails.sh
  chmod +x cmd/delete.sh cmd/folder.sh cmd/fails.sh
  run delete "$host_file" --keep -- cmd/delete.sh
  expect_rc 5 delete
  expect_out delete '^exit: status 0$'
  expect_out delete '^answer: missing \(no such file\): the host would find no answer$'
  expect_restored delete 'delete\.sh|folder\.sh|fails\.sh'
  run folder "$host_file" -- cmd/folder.sh
  expect_rc 5 folder
  expect_out folder '^answer: missing \(not a file\)'
  expect_restored folder 'delete\.sh|folder\.sh|fails\.sh'
  # A failed command's status comes first.
  run fails "$host_file" -- cmd/fails.sh
  expect_rc 4 fails
  expect_out fails '^answer: missing'
  expect_restored fails 'delete\.sh|folder\.sh|fails\.sh'
  ;;
wine)
  # The stand-in tells what it got, then does what prog.exe's first argument says.
  mkdir bin
  cat >bin/wine <<'SH'
#!/bin/sh
env | grep -E '^(LANG|LC_[A-Z]+|WINEDLLOVERRIDES)=' | sort >"$(dirname "$1")/../wine.env"
case $2 in
av) echo "wine: Unhandled page fault on write access to 0000000000000000 at address 0000000140001555 (thread 0024), starting debugger..." >&2; exit 5 ;;
stack) echo "wine: Unhandled stack overflow at address 000000014000B7F6 (thread 0108), starting debugger..." >&2; exit 1 ;;
cxx) echo "wine: Unhandled exception 0xe06d7363 in thread 110 at address 000000007B013D7E (thread 0110), starting debugger..." >&2; exit 99 ;;
abort) printf "terminate called after throwing an instance of 'std::runtime_error'\r\n  what():  boom\r\n" >&2; exit 3 ;;
child) echo "wine: Unhandled page fault on read access to 0000000000000010 at address 0000000140001555 (thread 0030), starting debugger..." >&2; exit 0 ;;
esac
exit 0
SH
  chmod +x bin/wine
  touch cmd/prog.exe
  PATH=$work/bin:$PATH LANG=C.UTF-8 LC_ALL=C LC_NUMERIC=C WINEDLLOVERRIDES='mscoree=' run env "$host_file" -- cmd/prog.exe
  expect_rc 0 env
  expect_out env '^code page: 932 \(Wine in ja_JP\.UTF-8\)$'
  [ "$(cat wine.env)" = "$(printf 'LANG=ja_JP.UTF-8\nLC_ALL=ja_JP.UTF-8\nWINEDLLOVERRIDES=mscoree=;winedbg.exe=d')" ] ||
    fail "wine got another environment: $(cat wine.env)"
  for c in 'av|access violation (0xC0000005)' 'stack|stack overflow (0xC00000FD)' 'cxx|an uncaught C++ exception (0xE06D7363)'; do
    IFS='|' read -r name said <<<"$c"
    PATH=$work/bin:$PATH run "$name" "$host_file" -- cmd/prog.exe "$name"
    expect_rc 4 "$name"
    grep -qxF "exit: crashed on a Windows exception: $said" "$name.out" || fail "$name: $(cat "$name.out")"
    expect_out "$name" '^answer: unchanged$'
    grep -q '^wine: Unhandled' "$name.err" || fail "$name: Wine's line is not passed on"
  done
  PATH=$work/bin:$PATH run abort "$host_file" -- cmd/prog.exe abort
  expect_rc 4 abort
  expect_out abort '^exit: status 3 \(aborted on an uncaught C\+\+ exception: std::runtime_error\)$'
  # A crash the command survived (a program it started) is not its own.
  PATH=$work/bin:$PATH run child "$host_file" -- cmd/prog.exe child
  expect_rc 0 child
  expect_out child '^exit: status 0$'
  # Without the host's locale nothing runs: no code page is taken silently.
  rm wine.env
  # (glibc keeps the list it makes of LOCPATH: no leak of jwcx's to find there)
  PATH=$work/bin:$PATH LOCPATH=$work/no-locales ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    run nolocale "$host_file" -- cmd/prog.exe
  expect_rc 2 nolocale
  grep -q "^jwcx host: cmd/prog.exe: a .exe runs under Wine in the host's code page 932, which needs the locale ja_JP.UTF-8; it is not installed: add the line 'ja_JP.UTF-8 UTF-8' to /etc/locale.gen and run locale-gen as root" nolocale.err ||
    fail "no locale: $(cat nolocale.err)"
  [ ! -e wine.env ] || fail "wine ran without the host's locale"
  expect_restored wine 'prog\.exe'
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
