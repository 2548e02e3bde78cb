#!/bin/bash
# jwcx hostfile end to end (native): check.sh CASE WORK [FILES...]
#   roundtrip  FILES: for each exchange file, dump, hostfile, dump again
#              gives the same JSON, from the whole dump and from --brief
#   encodings  FILE: the same state in each encoding (MojiCode follows it);
#              the default encoding; current records first; EntNo numbered
#   corpus     FILES: for each file that hostfile accepts, dump --brief,
#              hostfile, dump --brief gives the same JSON
#   errors     JSON that is no state, and states no file holds: one line
#              naming the file, the field and why
set -uo pipefail
case_=$1 work=$2
shift 2
mkdir -p "$work" && cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

case $case_ in
roundtrip)
  (($# > 0)) || fail "no fixtures given"
  for f in "$@"; do
    "$JWCX" dump "$f" >a.json || fail "dump $f"
    "$JWCX" hostfile a.json -o host.txt || fail "hostfile of $f's dump"
    "$JWCX" dump host.txt >b.json || fail "dump of the host file for $f"
    cmp -s a.json b.json || { diff a.json b.json | head -20 >&2; fail "$f: dump, hostfile, dump differs"; }
    "$JWCX" dump --brief "$f" >brief.json || fail "dump --brief $f"
    "$JWCX" hostfile brief.json >brief.txt || fail "hostfile of $f's brief dump"
    "$JWCX" dump brief.txt >c.json || fail "dump of the brief host file for $f"
    cmp -s a.json c.json || { diff a.json c.json | head -20 >&2; fail "$f: dump --brief, hostfile, dump differs"; }
  done
  ;;
corpus)
  (($# > 0)) || fail "no corpus given"
  accepted=0
  for f in "$@"; do
    "$JWCX" dump --brief "$f" >a.json || fail "dump --brief $f"
    "$JWCX" hostfile a.json -o host.txt 2>host.err
    rc=$?
    if [ $rc = 2 ] && grep -q "^jwcx hostfile: a.json: [A-Za-z_.0-9\[\]]*: " host.err; then
      echo "refused $f: $(cat host.err)"
      continue
    fi
    [ $rc = 0 ] || fail "hostfile of $f's brief dump: status $rc: $(cat host.err)"
    "$JWCX" dump --brief host.txt >b.json || fail "dump --brief of the host file for $f"
    cmp -s a.json b.json || { diff a.json b.json | head -20 >&2; fail "$f: dump --brief, hostfile, dump --brief differs"; }
    accepted=$((accepted + 1))
  done
  echo "$accepted of $# files accepted and read back the same"
  ((accepted > 0)) || fail "no file of the corpus accepted"
  ;;
encodings)
  # A UTF-8 host file whose texts the code page can write as well: the same
  # state in each encoding, MojiCode following it (only UTF-8 reads as true).
  "$JWCX" dump "$1" >a.json || fail "dump"
  for e in utf8 cp932 utf16le utf16be; do
    moji=false
    [ $e = utf8 ] && moji=true
    sed "s/\"MojiCode\":true/\"MojiCode\":$moji/" a.json >$e.in.json
    "$JWCX" hostfile $e.in.json --encoding $e -o $e.txt || fail "hostfile --encoding $e"
    "$JWCX" stat $e.txt | grep -q "^encoding: $(case $e in utf8) echo UTF-8;; cp932) echo "ANSI code page";; utf16le) echo UTF-16LE;; utf16be) echo UTF-16BE;; esac)\$" ||
      fail "$e: not written in that encoding"
    "$JWCX" dump $e.txt >$e.json
    cmp -s $e.in.json $e.json || { diff $e.in.json $e.json | head >&2; fail "$e: another state than the dump's"; }
  done
  # An encoding that would flip MojiCode is refused, and nothing is written.
  "$JWCX" hostfile a.json --encoding cp932 -o flip.txt 2>flip.err
  [ $? = 2 ] && grep -q "^jwcx hostfile: a.json: MojiCode: true, but the file is to be written in the ANSI code page" flip.err &&
    [ ! -e flip.txt ] || fail "an encoding that flips MojiCode: $(cat flip.err)"
  # By default a text the code page cannot hold goes as UTF-16.
  printf '{"EntText":[{"st":"caf\u00e9"}]}' >cafe.json
  "$JWCX" hostfile cafe.json -o cafe.txt && "$JWCX" stat cafe.txt | grep -q '^encoding: UTF-16LE$' || fail "é by default"
  # By hand: what is left out has a fresh object's value; the current colour
  # and layer come first, and the circle on layer 2 in colour 1 needs its own.
  printf '{"CurCol":3,"EntCirc":[{"att":{"Lay":2},"cx":1,"cy":2,"cr":3}],"EntNo":[{"yn":2,"no":0}],"EntN":1}' >hand.json
  "$JWCX" hostfile hand.json -o hand.txt || fail "a hand-written state"
  [ "$(tr -d '\r' <hand.txt | tr '\n' '|')" = "ly0|lc3|ly2|lc1|ci 1 2 3|" ] || fail "a hand-written state: $(cat -A hand.txt)"
  # Entities without EntNo are read kind by kind, never dropped.
  printf '{"EntCirc":[{"cr":3}],"EntLine":[{"x2":1},{"y2":1}]}' >order.json
  "$JWCX" hostfile order.json -o order.txt && "$JWCX" dump --brief order.txt >order.dump || fail "entities without EntNo"
  grep -q '"EntNo":\[$' order.dump && [ "$(grep -c '"yn":' order.dump)" = 3 ] &&
    [ "$(grep -o '"yn":[0-9]*' order.dump | tr '\n' ' ')" = '"yn":1 "yn":1 "yn":2 ' ] || fail "entities without EntNo: $(cat order.dump)"
  ;;
errors)
  expect() {  # expect NAME JSON REGEX
    printf '%s' "$2" >"$1.json"
    "$JWCX" hostfile "$1.json" -o "$1.txt" 2>"$1.err"
    local rc=$?
    [ $rc = 2 ] || fail "$1: exit status $rc, not 2"
    grep -Eq "$3" "$1.err" || fail "$1: message $(cat "$1.err") does not match $3"
    [ ! -e "$1.txt" ] || fail "$1: an output was written"
  }
  expect syntax '{"CurCol":3,}' '^jwcx hostfile: syntax\.json:1: expected a key in an object$'
  expect type '{"CurCol":"3"}' '^jwcx hostfile: type\.json: CurCol: expected a 32-bit integer$'
  expect unknown '{"Colour":3}' "^jwcx hostfile: unknown\\.json: the document: unknown key 'Colour'\$"
  expect missing_entity '{"EntNo":[{"yn":2,"no":0}]}' '^jwcx hostfile: missing_entity\.json: EntNo\[0\]\.no: names EntCirc\[0\], which is not there$'
  expect count '{"EntLineN":2,"EntLine":[{}]}' '^jwcx hostfile: count\.json: EntLineN: 2, but EntLine has 1 entry$'
  # States no exchange file holds: the field and the reason.
  expect injected_text '{"EntText":[{"st":"hello\r\nlc5\r\n0 0 100 100"}]}' '^jwcx hostfile: injected_text\.json: EntText\[0\]\.st: a line break \(U\+000D\)'
  expect injected_name '{"ZumenFile":"x.drw\r\nhk 45\r\nbz"}' '^jwcx hostfile: injected_name\.json: ZumenFile: a line break'
  expect file_in_name '{"LGrpName":{"2":"afile=b"}}' "^jwcx hostfile: file_in_name\\.json: LGrpName\\[2\\]: holds 'file='"
  expect group_17 '{"EntLine":[{"att":{"LGrp":17}}]}' '^jwcx hostfile: group_17\.json: EntLine\[0\]\.att\.LGrp: 17 is no layer group'
  expect index '{"LGrpName":{"16":"x"}}' "^jwcx hostfile: index\\.json: LGrpName key '16': expected an index from 0 to 15\$"
  # A character the code page cannot hold: refused, never written as "?".
  printf '{"EntText":[{"st":"caf\\u00e9"}]}' >cp932.json
  "$JWCX" hostfile cp932.json --encoding cp932 -o cp932.txt 2>cp932.err
  [ $? = 2 ] && [ ! -e cp932.txt ] && grep -q '^jwcx hostfile: cp932.json: EntText\[0\]\.st: U+00E9 cannot be written in the ANSI code page' cp932.err ||
    fail "a character the code page cannot hold: $(cat cp932.err)"
  printf '{}' >a.json
  "$JWCX" hostfile a.json --encoding latin1 2>enc.err
  [ $? = 2 ] && grep -q "not 'latin1'" enc.err || fail "an unknown encoding is accepted"
  ;;
*) fail "unknown case $case_" ;;
esac
