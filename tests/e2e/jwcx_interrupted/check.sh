#!/bin/bash
# check.sh CASE WORK: one jwcx command writing a large output over an older
# one, interrupted at each moment of its table; every time the process ends
# as the signal ends it, the output is the old file or, once the rename has
# happened, the whole new one, and nothing else is left in the folder.
. "$(dirname "$0")/../../support/e2e.sh"
begin_case "$@"
command -v strace >/dev/null || skip "no strace to deliver a signal at a chosen system call"
strace -f -o /dev/null -e trace=none true 2>/dev/null || skip "strace cannot trace here (ptrace refused)"

# Large enough for reemit and svg to write in several pieces (3 MB); hostfile
# and run write their output in one piece, whatever its size.
scale=0.1
[ "$case_" = hostfile ] || [ "$case_" = run ] && scale=0.005
"$TOOL" gen drawing $scale in.txt || fail "cannot generate the input"
case $case_ in
reemit) args=(reemit in.txt out.txt) ;;
svg) args=(svg in.txt -o out.txt) ;;
hostfile)
  "$JWCX" dump --brief in.txt >state.json || fail "cannot dump the input"
  args=(hostfile state.json -o out.txt)
  ;;
run)
  # Every line of the input drawn again: a large answer written in one piece.
  awk 'NF == 4 && $1 ~ /^-?[0-9.]+$/ { print "S_Line", $1, $2, $3, $4 }' in.txt | tr -d '\r' >script.txt
  args=(run --out out.txt script.txt)
  ;;
*) fail "unknown case $case_" ;;
esac

# The whole run once: the new output. Then traced: how many writes make it,
# and whether its temporary file has a name before the commit.
"$JWCX" "${args[@]}" || fail "the uninterrupted run failed"
mv out.txt new.txt
# LeakSanitizer cannot work under a tracer; the run above is checked for leaks.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
strace -f -o trace.log -e trace=write,openat,linkat,rename "$JWCX" "${args[@]}" >/dev/null ||
  fail "the traced run failed"
cmp -s out.txt new.txt || fail "the traced run wrote another output"
rm out.txt
writes=$(grep -c ' write(' trace.log)
unnamed=0
grep -q 'O_TMPFILE.* = [0-9]' trace.log && unnamed=1
printf 'old output\r\n' >old.txt
inputs=$(ls)

# MOMENT:SIGNAL: the signal arrives as the system call of MOMENT returns:
#   first, middle   the first write of the output, one half way through it
#   link            the unnamed temporary file has just got its name
#   rename          the new output has just replaced the old one
moments=(first:INT middle:TERM rename:HUP first:HUP middle:INT)
# Unnamed temporary files (O_TMPFILE) are named just before the rename, and
# SIGKILL leaves nothing of them while they have no name.
((unnamed)) && moments+=(link:TERM first:KILL middle:KILL)
((writes >= 2)) || moments=("${moments[@]/middle:*/}")

for m in "${moments[@]}"; do
  [ -n "$m" ] || continue
  moment=${m%:*} sig=${m#*:}
  case $moment in
  first) inject="write:signal=SIG$sig:when=1" ;;
  middle) inject="write:signal=SIG$sig:when=$((writes / 2 + 1))" ;;
  link) inject="linkat:signal=SIG$sig" ;;
  rename) inject="rename:signal=SIG$sig" ;;
  esac
  expect=old.txt
  [ "$moment" = rename ] && expect=new.txt
  cp old.txt out.txt
  env --default-signal=INT,TERM,HUP strace -f -o /dev/null -e trace=write,linkat,rename \
    -e inject="$inject" "$JWCX" "${args[@]}" >"$m.out" 2>"$m.err"
  rc=$?
  want=$((128 + $(kill -l "$sig")))
  [ "$rc" = "$want" ] || fail "$m: status $rc, not $want (ended by SIG$sig): $(cat "$m.err")"
  cmp -s out.txt "$expect" || fail "$m: the output is not $expect whole ($(stat -c %s out.txt) bytes)"
  no_temporaries .
  left=$(ls | grep -vxF -e out.txt -e "$m.out" -e "$m.err" | grep -vxF -f <(echo "$inputs"))
  [ -z "$left" ] || fail "$m: left behind: $left"
  rm -f "$m.out" "$m.err"
  echo "$m: ended by SIG$sig, the output is ${expect%.txt}, nothing left over"
done
