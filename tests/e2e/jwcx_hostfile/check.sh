#!/bin/bash
# jwcx hostfile end to end (native): check.sh CASE WORK [FILES...]
#   roundtrip  FILES: for each exchange file, dump, hostfile, dump again
#              gives the same JSON, from the whole dump and from --brief
#   encodings  FILE: the same state in each encoding; only MojiCode follows it
#   errors     JSON that is no state: one line naming the file and why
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
encodings)
  # A UTF-8 host file whose texts the code page can write as well.
  "$JWCX" dump "$1" >a.json || fail "dump"
  for e in utf8 cp932 utf16le utf16be; do
    "$JWCX" hostfile a.json --encoding $e -o $e.txt || fail "hostfile --encoding $e"
    "$JWCX" stat $e.txt | grep -q "^encoding: $(case $e in utf8) echo UTF-8;; cp932) echo "ANSI code page";; utf16le) echo UTF-16LE;; utf16be) echo UTF-16BE;; esac)\$" ||
      fail "$e: not written in that encoding"
    "$JWCX" dump $e.txt | sed 's/"MojiCode":false/"MojiCode":true/' >$e.json
    cmp -s a.json $e.json || { diff a.json $e.json | head >&2; fail "$e: another state than the dump's"; }
  done
  # By hand: what is left out has a fresh object's value, the current colour
  # is the first colour record, and the circle on layer 2 in colour 1 needs
  # its own.
  printf '{"CurCol":3,"EntCirc":[{"att":{"Lay":2},"cx":1,"cy":2,"cr":3}],"EntNo":[{"yn":2,"no":0}],"EntN":1}' >hand.json
  "$JWCX" hostfile hand.json -o hand.txt || fail "a hand-written state"
  [ "$(tr -d '\r' <hand.txt | tr '\n' '|')" = "lc3|ly2|lc1|ci 1 2 3|" ] || fail "a hand-written state: $(cat -A hand.txt)"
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
  expect missing_entity '{"EntNo":[{"yn":2,"no":0}]}' '^jwcx hostfile: missing_entity\.json: EntNo names entity 0 of kind 2, which is not there$'
  expect index '{"LGrpName":{"16":"x"}}' "^jwcx hostfile: index\\.json: LGrpName key '16': expected an index from 0 to 15\$"
  printf '{}' >a.json
  "$JWCX" hostfile a.json --encoding latin1 2>enc.err
  [ $? = 2 ] && grep -q "not 'latin1'" enc.err || fail "an unknown encoding is accepted"
  ;;
*) fail "unknown case $case_" ;;
esac
