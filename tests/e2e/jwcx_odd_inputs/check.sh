#!/bin/bash
# check.sh CASE WORKDIR: one odd input of about 4.5 MB (past the size that
# loads on two threads), then stat, reemit, reemit --polylines and svg on
# it. Environment: JWCX.
. "$(dirname "$0")/../../support/e2e.sh"
begin_case "$@"

size=$((4608 << 10))
case $case_ in
crlf) yes $'\r' | head -c $size >in.txt; lines=$((size / 2)) ;;
lf) yes '' | head -c $size >in.txt; lines=$size ;;
cr) head -c $size /dev/zero | tr '\0' '\r' >in.txt; lines=$size ;;
hash) yes '#' | head -c $size >in.txt; lines=$((size / 2)) ;;
line) head -c $size /dev/zero | tr '\0' x >in.txt; lines=1 ;;
nul) head -c $size /dev/zero >in.txt; lines=1 ;;
blanks)
  for _ in 1 2 3 4 5 6 7 8 9; do head -c $((512 << 10)) /dev/zero | tr '\0' ' '; printf '\r\n'; done >in.txt
  printf '0 0 10 10\r\n' >>in.txt
  lines=10
  ;;
*) fail "unknown case $case_" ;;
esac

run stat "$JWCX" stat in.txt
expect_rc 0 stat
grep -qx "lines: $lines" stat.out || fail "stat counts $(grep '^lines' stat.out), not $lines"
want_lines=$([ "$case_" = blanks ] && echo 1 || echo 0)
grep -qx "EntLineN: $want_lines" stat.out || fail "stat finds $(grep '^EntLineN' stat.out)"

for way in plain polylines; do
  opt=()
  [ $way = polylines ] && opt=(--polylines)
  run "reemit-$way" "$JWCX" reemit "${opt[@]}" in.txt "answer-$way.txt"
  expect_rc 0 "reemit-$way"
  # The closing lines, and the one line when there is one.
  grep -q '^lg0'$'\r''$' "answer-$way.txt" || fail "$way: no closing lines in the answer"
  drawn=$(grep -c '^0 0 10 10'$'\r''$' "answer-$way.txt" || true)
  [ "$drawn" = "$want_lines" ] || fail "$way: $drawn lines sent, not $want_lines"
done
cmp -s answer-plain.txt answer-polylines.txt || fail "the two ways answer differently"

run svg "$JWCX" svg in.txt -o p.svg
expect_rc 0 svg
tail -c 7 p.svg | grep -q '</svg>' || fail "the picture is not whole"
no_temporaries
