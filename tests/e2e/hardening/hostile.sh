#!/bin/bash
# Hostile and huge inputs: hostile.sh CASE WORKDIR. Each input is generated
# here (SCALE times its full size), then loaded, sent back and written by
# jwcx reemit and, where it matters, by t638. Every program must exit
# normally, write a well-formed answer (CR LF line ends, no control bytes),
# keep what the input said, and use memory in proportion to the input: peak
# RSS at most 64 MiB plus a fixed multiple of the input's size (checked when
# RSS_CHECK is 1; the sanitizer build only runs the inputs).
. "$(dirname "$0")/common.sh"
begin_case "$@"

# measure NAME FACTOR INPUT CMD...: runs CMD under the RSS probe and checks
# peak RSS <= 64 MiB + FACTOR x the size of INPUT.
measure() {
  local name=$1 factor=$2 input=$3
  shift 3
  local peak size=$(($(stat -c %s "$input") / 1024))
  run "$name" "$TOOL" rss "$@"
  peak=$(sed -n 's/^peak_rss_kb //p' "$work/$name.err" | tail -1)
  echo "$name: peak RSS $peak KiB for $size KiB of input"
  if [ "${RSS_CHECK:-1}" = 1 ] && ((peak > 65536 + factor * size)); then
    fail "$name: peak RSS $peak KiB exceeds 64 MiB + $factor x $size KiB"
  fi
}

# answer_lines FILE: the line count of a well-formed answer.
answer_lines() {
  "$TOOL" lines "$1" || fail "$1 is not a well-formed answer"
}

# The answer's lines without their CR, for grep.
plain() { LC_ALL=C tr -d '\r' <"$1"; }
count() { plain "$2" | LC_ALL=C grep -c -- "$1"; }

gen() { "$TOOL" gen "$1" "$SCALE" "$2" || fail "cannot generate $1"; }

case $case_ in
one_line)
  gen one-line in.txt
  measure reemit 10 in.txt "$JWCX" reemit in.txt out.txt
  expect_rc 0 reemit
  answer_lines out.txt >/dev/null
  # The text comes back whole, on one line.
  [ "$(count '^ch 0 0 1 0 "text ' out.txt)" = 1 ] || fail "the text line is missing"
  in_size=$(stat -c %s in.txt) out_size=$(stat -c %s out.txt)
  ((out_size > in_size - 64)) || fail "the answer ($out_size bytes) lost part of the $in_size-byte text"
  mv in.txt JWC_TEMP.TXT
  measure t638 10 JWC_TEMP.TXT "$T638" --width 100 --height 50 --exchange JWC_TEMP.TXT --settings t638.dat
  expect_rc 0 t638
  [ "$(answer_lines JWC_TEMP.TXT)" = 8 ] || fail "t638's answer is not the four attribute lines and four sides"
  ;;
many_fields)
  gen many-fields in.txt
  measure reemit 40 in.txt "$JWCX" reemit in.txt out.txt
  expect_rc 0 reemit
  answer_lines out.txt >/dev/null
  # The solid takes its first eight values; the fields beyond the 400th are dropped.
  [ "$(count '^sl 1 2 3 4 5 6 7 8$' out.txt)" = 1 ] || fail "the four-point solid is missing"
  run dump "$JWCX" dump in.txt
  expect_rc 0 dump
  # The colour values fill all 356 entries, the rest is dropped; the layer-group
  # name holds the words of the fields up to the 400th.
  grep -q "\"RGB\":\[$(seq -s, 1 356)\]" dump.out || fail "the colour values were not read"
  grep -q "\"LGrpName\":\[\" $(seq -s ' ' 1 399)\"" dump.out || fail "the layer-group name is wrong"
  ;;
polylines)
  gen polylines in.txt
  curves=$(count '^pl' in.txt)
  measure reemit 25 in.txt "$JWCX" reemit --polylines in.txt out.txt
  expect_rc 0 reemit
  answer_lines out.txt >/dev/null
  # Every curve comes back as one polyline, the last with its number's line.
  [ "$(count '^pl$' out.txt)" = "$curves" ] || fail "$(count '^pl$' out.txt) polylines for $curves curves"
  [ "$(count '^#$' out.txt)" = "$curves" ] || fail "polylines not closed"
  last=$((curves - 1))
  [ "$(count "^$last 0 $curves 1\$" out.txt)" = 1 ] || fail "the last curve's line is missing"
  ;;
msg_without_lines)
  gen msg in.txt
  measure reemit 25 in.txt "$JWCX" reemit in.txt out.txt
  expect_rc 0 reemit
  answer_lines out.txt >/dev/null
  # One dimension, closed by the only text, on the initial pending line.
  [ "$(count '^msg$' out.txt)" = 1 ] || fail "not exactly one dimension"
  plain out.txt | grep -A1 '^msg$' | grep -q '^0 0 1 0$' || fail "the dimension's line is not the initial one"
  [ "$(count '^cs 5 1 1 0 "10' out.txt)" = 1 ] || fail "the dimension text is missing"
  ;;
every_byte)
  gen bytes in.txt
  printf '\xEF\xBB\xBF' | cat - in.txt >in-utf8.txt
  for f in in.txt in-utf8.txt; do
    run "reemit-$f" "$JWCX" reemit "$f" "out-$f"
    expect_rc 0 "reemit-$f"
    answer_lines "out-$f" >/dev/null
    # All 256 texts survive, each as one line, control bytes dropped.
    [ "$(count '^ch 0 0 1 0 "<' "out-$f")" = 256 ] || fail "$f: $(count '^ch 0 0 1 0 "<' "out-$f") of 256 texts"
    cp "$f" "x-$f"
    run "t638-$f" "$T638" --width 100 --height 50 --exchange "x-$f" --settings t638.dat
    expect_rc 0 "t638-$f"
    [ "$(answer_lines "x-$f")" = 8 ] || fail "$f: t638's answer is not the rectangle"
  done
  ;;
utf16_broken)
  for e in utf16le utf16be; do
    gen "$e" "$e.txt"
    run "reemit-$e" "$JWCX" reemit "$e.txt" "out-$e.txt"
    expect_rc 0 "reemit-$e"
    answer_lines "out-$e.txt" >/dev/null
    # Unpaired surrogates become one replacement each ("?" in the ANSI answer);
    # the circle after them and the texts around them are kept.
    [ "$(count '^ch 0 0 1 0 "a?b$' "out-$e.txt")" = 1 ] || fail "$e: the first text is wrong"
    [ "$(count '^ch 0 0 1 0 "?c$' "out-$e.txt")" = 1 ] || fail "$e: the second text is wrong"
    [ "$(count '^ci 0 0 5$' "out-$e.txt")" = 1 ] || fail "$e: the circle is missing"
    cp "$e.txt" "x-$e.txt"
    run "t638-$e" "$T638" --width 100 --height 50 --exchange "x-$e.txt" --settings t638.dat
    expect_rc 0 "t638-$e"
    [ "$(answer_lines "x-$e.txt")" = 8 ] || fail "$e: t638's answer is not the rectangle"
  done
  ;;
settings_million_items)
  gen settings t638.dat
  items=$(($(wc -l <t638.dat) - 7))
  cp "$HOST" JWC_TEMP.TXT
  measure t638 16 t638.dat "$T638" --select $((items - 1)) --register --cancel --exchange JWC_TEMP.TXT --settings t638.dat
  expect_rc 0 t638
  # Read whole, written back whole with the one registered on top.
  [ "$(wc -l <t638.dat)" = $((items + 8)) ] || fail "the settings file lost items"
  [ "$(sed -n 7p t638.dat | tr -d '\r')" = $((items + 1)) ] || fail "wrong item count in line 7"
  [ "$(tail -1 t638.dat | tr -d '\r')" = "$((items - 1)),50|実|中中" ] || fail "the picked size was not registered again"
  same_file JWC_TEMP.TXT "$HOST"
  ;;
control_characters)
  gen controls in.txt
  run reemit "$JWCX" reemit in.txt out.txt
  expect_rc 0 reemit
  answer_lines out.txt >/dev/null
  [ "$(count '^ch 0 0 1 0 "ab$' out.txt)" = 30 ] || fail "texts did not lose their control characters"
  # Control characters sent by the toolkit's callers never break a line either.
  printf 'S_Text 0 0 0 1 0 "a\tb\x01c\x1fd\x0bE\nS_Comment "x\x02y\nS_Font "<f\x03>\nA_Text 1 0 0 1 0 "p\x7fq\x1bq\nS_EntAll -1 -1 -1 -1 -1 -1 -1 0\n' >script.txt
  run run "$JWCX" run --out answer.txt script.txt
  expect_rc 0 run
  answer_lines answer.txt >/dev/null
  cp "$HOST" JWC_TEMP.TXT
  run t638 "$T638" --width $'1\x01' --height 50 --register --cancel --exchange JWC_TEMP.TXT --settings t638.dat
  expect_rc 0 t638
  same_file JWC_TEMP.TXT "$HOST"
  # The width is kept as typed, on its own line of the settings file.
  [ "$(wc -l <t638.dat)" = 8 ] && [ "$(sed -n 3p t638.dat)" = $'1\x01\r' ] || fail "the settings file is malformed"
  ;;
*)
  fail "unknown case $case_"
  ;;
esac
# Passed: the generated inputs are not worth their disk space.
find . -maxdepth 1 -type f -size +1M -delete
echo "ok: $case_"
