#!/bin/bash
# An example run the way the host runs it, on each of its samples: host.sh WORK
# with JWCX (jwcx), CHECKER (examples_answer_check) and DRAWS (its arguments
# for this example), NAME (the example's name), SAMPLES (its samples
# folder), NATIVE (the Linux build) and WINDOWS (the .exe, or empty).
#
# Each sample folder holds the host's JWC_TEMP.TXT, answer.txt (the file as it
# must be afterwards: the host's own when the command leaves it alone) and
# NAME.dat when the example reads settings; a sample without them, where
# others have them, must fail and leave the file alone. Each run goes through
# `jwcx host --keep`; the kept answer must be the sample's, byte for byte, and
# read cleanly, in process with the answer reader, as the host reads it. The .exe runs under Wine in the host's
# code page (932), and its answers must be the Linux build's, byte for byte.
set -uo pipefail
: "${JWCX:?}" "${CHECKER:?}" "${DRAWS:?}" "${NAME:?}" "${SAMPLES:?}" "${NATIVE:?}" "${WINDOWS?}"
work=$1
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ -n "$WINDOWS" ]; then
  command -v wine >/dev/null || fail "no wine to run $WINDOWS"
  # As cmake/wine-run runs the Windows tests: Japanese, headless, a prefix of
  # the user's or the suite's own.
  export LANG=ja_JP.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/t638-wine-$(id -u)}
  if [ ! -d "$WINEPREFIX" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
  fi
fi

# The answer as the host reads it, through the answer reader in process: no
# line it would not read as meant, and only what the example draws.
check_answer() {
  # shellcheck disable=SC2086 # DRAWS is the checker's arguments
  "$CHECKER" "$1" "$2" $DRAWS >"$1.check" 2>&1 || fail "$3: $(cat "$1.check")"
}

settings=$(ls "$SAMPLES"/*/"$NAME.dat" 2>/dev/null | head -n1)

# run PROGRAM TAG SAMPLE: the answer is left in TAG/CASE/JWC_TEMP.TXT.
run() {
  local program=$1 tag=$2 sample=$3
  local case_ folder want_rc=0 rc
  case_=$(basename "$sample")
  folder=$tag/$case_
  mkdir -p "$folder"
  cp "$program" "$folder/"
  if [ -f "$sample/$NAME.dat" ]; then
    cp "$sample/$NAME.dat" "$folder/"
  elif [ -n "$settings" ]; then
    want_rc=1
  fi
  "$JWCX" host "$sample/JWC_TEMP.TXT" --keep --timeout 300 -- "$folder/$(basename "$program")" \
    >"$folder.out" 2>"$folder.err"
  rc=$?
  local what="$tag on $case_"
  if [ "$want_rc" = 0 ]; then
    [ "$rc" = 0 ] || fail "$what: jwcx host status $rc: $(cat "$folder.out" "$folder.err")"
    grep -qx 'exit: status 0' "$folder.out" || fail "$what: $(cat "$folder.out")"
  else
    [ "$rc" = 4 ] || fail "$what: jwcx host status $rc, not 4 (the command must fail): $(cat "$folder.out")"
    grep -qx "exit: status $want_rc" "$folder.out" || fail "$what: $(cat "$folder.out")"
  fi
  if cmp -s "$sample/answer.txt" "$sample/JWC_TEMP.TXT"; then
    grep -q '^answer: unchanged' "$folder.out" ||
      fail "$what: the file should be left alone: $(cat "$folder.out")"
  else
    grep -qx 'answer: changed' "$folder.out" || fail "$what: no answer: $(cat "$folder.out")"
    check_answer "$folder/JWC_TEMP.TXT" "$sample/JWC_TEMP.TXT" "$what"
  fi
  cmp -s "$folder/JWC_TEMP.TXT" "$sample/answer.txt" || fail "$what: not the sample's answer"
  echo "$what: $(grep '^summary:' "$folder.out")"
  [ ! -f "$folder/JWC_TEMP.TXT.check" ] || cat "$folder/JWC_TEMP.TXT.check"
}

found=0
for sample in "$SAMPLES"/*/; do
  sample=${sample%/}
  found=1
  run "$NATIVE" linux "$sample"
  if [ -n "$WINDOWS" ]; then
    run "$WINDOWS" windows "$sample"
    cmp -s "linux/$(basename "$sample")/JWC_TEMP.TXT" "windows/$(basename "$sample")/JWC_TEMP.TXT" ||
      fail "$(basename "$sample"): the Windows answer is not the Linux one"
  fi
done
[ "$found" = 1 ] || fail "no samples in $SAMPLES"
echo PASS
