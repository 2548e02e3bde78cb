#!/bin/bash
# jwcx svg end to end: check.sh CASE WORKDIR. Environment: JWCX, and DATA
# (this folder). Outputs are checked with xmllint where it is installed.
. "$(dirname "$0")/../../support/e2e.sh"
begin_case "$@"

well_formed() {
  command -v xmllint >/dev/null || skip "xmllint is not installed (scripts/deps installs it)"
  xmllint --noout "$1" || fail "$1 is not well-formed XML"
  tail -c 7 "$1" | grep -q '</svg>' || fail "$1 does not end with </svg>"
}

case $case_ in
stdout_and_file)
  # The same picture on standard output and in a file; the same bytes twice.
  run out "$JWCX" svg "$DATA/markup.txt"
  expect_rc 0 out
  run file "$JWCX" svg -o pic.svg "$DATA/markup.txt"
  expect_rc 0 file
  [ ! -s file.out ] || fail "-o wrote to standard output"
  cmp -s out.out pic.svg || fail "standard output and -o differ"
  run again "$JWCX" svg "$DATA/markup.txt" --out=pic.svg
  cmp -s out.out pic.svg || fail "a second run gave other bytes"
  well_formed pic.svg
  no_temporaries
  ;;
markup)
  # Texts and names with <, &, quotes and blanks stay text.
  run out "$JWCX" svg "$DATA/markup.txt"
  expect_rc 0 out
  mv out.out m.svg
  well_formed m.svg
  grep -qF '>a &lt; b &amp; c &gt; &quot;d&quot; '"'e'"'</text>' m.svg || fail "the text is not escaped"
  grep -qF '<title>&lt;door&gt; &amp; &quot;x&quot;</title>' m.svg || fail "the block name is not escaped"
  grep -qF 'inkscape:label="lg0 &lt;群&gt; &amp; 名&quot;"' m.svg || fail "the layer-group name is not escaped"
  grep -qF "font-family=\"'Ｍ\\'s &amp; &quot;f&quot;',sans-serif\"" m.svg || fail "the font name is not escaped"
  grep -qF '>  spaced   text  </text>' m.svg || fail "blanks in a text were not kept"
  ;;
cp932)
  # Japanese text in a CP932 file stays text.
  run out "$JWCX" svg "$DATA/cp932.txt"
  expect_rc 0 out
  mv out.out j.svg
  well_formed j.svg
  grep -qF '>居間 ｱｲ</text>' j.svg || fail "the Japanese text is not text"
  grep -qF '<title>一階</title>' j.svg || fail "the layer-group name is missing"
  grep -qF '<title>壁</title>' j.svg || fail "the layer name is missing"
  ;;
answer)
  printf '\357\273\277hq\r\n' >hq.txt
  run hq "$JWCX" svg "$DATA/markup.txt" hq.txt
  expect_rc 0 hq
  grep -q '>answer: no change</text>' hq.out || fail "an hq answer does not say no change"
  # In the ANSI code page for a UTF-8 host the host would not take it as it
  # is: the caption says so and where to look.
  printf 'hq\r\n' >ansi.txt
  run ansi "$JWCX" svg "$DATA/markup.txt" ansi.txt
  expect_rc 0 ansi
  grep -q 'answer: no change; the host would not take the answer as it is: 1 finding, see jwcx check ansi.txt' ansi.out ||
    fail "an answer with findings does not say so"
  # The host's file given back untouched is the command saying "no change",
  # not an answer that draws the whole selection again.
  cp "$DATA/markup.txt" untouched.txt
  run untouched "$JWCX" svg "$DATA/markup.txt" untouched.txt
  expect_rc 0 untouched
  grep -q '>answer: no change</text>' untouched.out || fail "an untouched answer does not say no change"
  printf 'lc2\r\n0 0 10 10\r\n' >a.txt
  run colour "$JWCX" svg "$DATA/markup.txt" a.txt --answer-colour '#0F8'
  expect_rc 0 colour
  grep -q '<path stroke="#00ff88"' colour.out || fail "--answer-colour is not used"
  ;;
usage)
  run none "$JWCX" svg
  expect_rc 2 none && expect_err none "missing EXCHANGE"
  run unknown "$JWCX" svg "$DATA/markup.txt" --colour red
  expect_rc 2 unknown && expect_err unknown "unknown option '--colour'"
  run colour "$JWCX" svg "$DATA/markup.txt" --answer-colour red
  expect_rc 2 colour && expect_err colour "needs #RRGGBB or #RGB, not 'red'"
  run size "$JWCX" svg "$DATA/markup.txt" --size 99
  expect_rc 2 size && expect_err size "from 100 to 20000, not '99'"
  run extra "$JWCX" svg "$DATA/markup.txt" "$DATA/markup.txt" more
  expect_rc 2 extra && expect_err extra "unexpected argument 'more'"
  run missing "$JWCX" svg no-such-file.txt
  expect_rc 2 missing && expect_err missing "jwcx svg: no-such-file.txt: no such file"
  run folder "$JWCX" svg "$DATA"
  expect_rc 2 folder && expect_err folder "jwcx svg: $DATA: not a file"
  run answer "$JWCX" svg "$DATA/markup.txt" no-such-answer.txt
  expect_rc 2 answer && expect_err answer "jwcx svg: no-such-answer.txt: no such file"
  run help "$JWCX" svg --help
  expect_rc 0 help
  grep -q 'Colours (host colour codes)' help.out && grep -q 'fallback palette' help.out && grep -q '^Line types' help.out &&
    grep -q '^Widths' help.out || fail "--help does not document colours, line types and widths"
  ;;
unwritable)
  run folder "$JWCX" svg "$DATA/markup.txt" -o no/such/folder/p.svg
  expect_rc 3 folder && expect_err folder "jwcx svg: no/such/folder/p.svg: cannot be written"
  mkdir d
  run isfolder "$JWCX" svg "$DATA/markup.txt" -o d
  expect_rc 3 isfolder
  # A file replaced is replaced whole: the old one stays when writing fails.
  echo old >keep.svg
  chattr +i keep.svg 2>/dev/null && immutable=1 || immutable=0
  if ((immutable)); then
    run locked "$JWCX" svg "$DATA/markup.txt" -o keep.svg
    chattr -i keep.svg
    expect_rc 3 locked
    [ "$(cat keep.svg)" = old ] || fail "the old file was changed"
  fi
  no_temporaries . d
  ;;
hostile)
  # Huge and tiny coordinates, one point, nothing at all, a million entities:
  # a valid picture, never a crash.
  printf '1.7976931348623157e308 -1.7976931348623157e308 -1.7976931348623157e308 1.7976931348623157e308\r\nci 0 0 1e308\r\nch 0 0 1 0 "x\r\n' >huge.txt
  printf '1e-300 1e-300 2e-300 2e-300\r\nci 0 0 1e-310\r\n' >tiny.txt
  printf 'pt 5 5\r\n' >point.txt
  printf 'hq\r\n' >empty.txt
  printf 'sl 1e300 1e300 1e300 1e300 1e300 1e300 1e300 1e300\r\n1 1 1 1\r\n' >same.txt
  awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "%d %d %d %d\r\n", i % 1000, i / 1000, i % 997, i % 991 }' >million.txt
  for f in huge tiny point empty same million; do
    run "$f" "$JWCX" svg "$f.txt" -o "$f.svg"
    expect_rc 0 "$f"
    well_formed "$f.svg"
    ! grep -qE '[0-9]{7}' "$f.svg" || fail "$f: a number beyond the picture"
  done
  [ "$(grep -o 'M' million.svg | wc -l)" -ge 1000 ] || fail "the million lines are not drawn"
  rm -f million.txt million.svg
  ;;
*)
  fail "unknown case $case_"
  ;;
esac
echo "ok: $case_"
