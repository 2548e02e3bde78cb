#!/bin/bash
# jwcx host running host_probe.exe under Wine: wine.sh CASE. The folder's own
# JWC_TEMP.TXT must come back after every run.
#   code_page  under LANG=C.UTF-8 and with no locale set at all, the probe
#              reads the host's CP932 file and answers in CP932, byte for byte
#              what the toolkit writes on Linux; the report names the code
#              page; Wine's own processes, which the first run starts, are
#              neither ended nor counted
#   crashes    an access violation, a stack overflow and an uncaught C++
#              exception (Visual C++'s code, and the probe's own runtime's
#              abort): each named, without the debugger's dump, as a failure
set -uo pipefail
: "${JWCX_NATIVE:?}" "${PROBE:?}" "${T638_E2E_WORK:?}" "${DATA:?}"
case_=$1
if [ ! -x "$JWCX_NATIVE" ]; then
  echo "SKIP: no Linux jwcx at '$JWCX_NATIVE' (build the linux preset first)"
  exit 0
fi
source "$DATA/win32/wine-env.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
# The dialog tests' prefix: one user at a time. Nothing started here may
# inherit the lock (9>&-).
mkdir -p "$T638_E2E_WORK"
exec 9>"$T638_E2E_WORK/.lock"
flock 9
prepare_prefix 9>&- || fail "no Wine prefix"
work=$T638_E2E_WORK/jwcx-host-$case_
rm -rf "$work" && mkdir -p "$work/cmd" && cd "$work" || exit 1
cp "$PROBE" cmd/host_probe.exe
printf 'mine\r\n' >cmd/JWC_TEMP.TXT
host_file=$DATA/../fixtures/win32/host-cp932.txt

# run NAME ENV... -- ARGS...: jwcx host under the environment ENV (env's
# arguments), output in NAME.out and NAME.err, status in rc.
run() {
  local name=$1 envs=()
  shift
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  env "${envs[@]}" "$JWCX_NATIVE" host "$host_file" "$@" >"$name.out" 2>"$name.err" 9>&-
  rc=$?
  echo "--- $name (status $rc)"
  cat "$name.out"
}
expect_rc() { [ "$rc" = "$1" ] || fail "$2: status $rc, not $1; $(cat "$2.out" "$2.err")"; }
expect_line() { grep -qxF -- "$2" "$1.out" || fail "$1: no line '$2' in: $(cat "$1.out")"; }
expect_restored() {
  [ "$(cat cmd/JWC_TEMP.TXT)" = "$(printf 'mine\r\n')" ] || fail "$1: the folder's JWC_TEMP.TXT is not back"
  local extra
  extra=$(cd cmd && ls -A | grep -vxF -e JWC_TEMP.TXT -e host_probe.exe)
  [ -z "$extra" ] || fail "$1: left behind: $extra"
}

case $case_ in
code_page)
  # No server of this prefix runs: the first run's command starts it, and
  # with it Wine's system processes, all below jwcx host.
  wineserver -k 9>&- 2>/dev/null
  wineserver -w 9>&-
  for c in 'c_utf8|-u|LC_ALL|LANG=C.UTF-8' 'no_locale|-u|LC_ALL|-u|LANG'; do
    IFS='|' read -r -a parts <<<"$c"
    name=${parts[0]}
    run "$name" "${parts[@]:1}" -- --keep -- cmd/host_probe.exe text
    expect_rc 0 "$name"
    expect_line "$name" 'exit: status 0'
    expect_line "$name" 'code page: 932 (Wine in ja_JP.UTF-8)'
    expect_line "$name" 'answer: changed'
    ! grep -q '^left running:' "$name.out" || fail "$name: Wine's own processes were ended"
    cmp -s cmd/JWC_TEMP.TXT.answer "$DATA/jwcx_host/probe-answer.txt" ||
      fail "$name: the answer is not the one written in code page 932: $(iconv -f cp932 -t utf-8 cmd/JWC_TEMP.TXT.answer 2>&1)"
    rm cmd/JWC_TEMP.TXT.answer
    expect_restored "$name"
  done
  ;;
crashes)
  for c in 'av|exit: crashed on a Windows exception: access violation (0xC0000005)' \
           'stack|exit: crashed on a Windows exception: stack overflow (0xC00000FD)' \
           'msvc|exit: crashed on a Windows exception: an uncaught C++ exception (0xE06D7363)' \
           'throw|exit: status 3 (aborted on an uncaught C++ exception: std::runtime_error)'; do
    IFS='|' read -r name line <<<"$c"
    run "$name" LANG=C.UTF-8 -- -- cmd/host_probe.exe "$name"
    expect_rc 4 "$name"
    expect_line "$name" "$line"
    expect_line "$name" 'answer: unchanged'
    # Wine's debugger would dump registers, stack and modules.
    ! grep -qE 'Register dump|Backtrace|Modules:' "$name.err" || fail "$name: Wine's debugger ran: $(head -5 "$name.err")"
    expect_restored "$name"
  done
  ;;
*) fail "unknown case $case_" ;;
esac
echo "PASS"
