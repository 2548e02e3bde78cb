#!/bin/bash
# Fault injection on the files the programs write: fault.sh CASE WORKDIR.
# Failure rules: an answer that cannot be written is deleted (the host must
# not read its own input back as commands) unless it cannot be deleted
# either; likewise the settings file. In every case the program exits
# normally with its documented status, no temporary file stays behind, and a
# file is either replaced whole or left exactly as it was.
set -uo pipefail
case_=$1
work=$2
here=$(dirname "$0")
. "$here/common.sh"
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 1

ok_args=(--width 100 --height 50 --place 4)

case $case_ in
answer_full_disk)
  mount_tiny "$work/disk"
  cp "$HOST" disk/JWC_TEMP.TXT
  fill disk
  run t638 "$T638" "${ok_args[@]}" --exchange disk/JWC_TEMP.TXT --settings t638.dat
  expect_rc 1 t638
  expect_err t638 "cannot write the answer"
  [ ! -e disk/JWC_TEMP.TXT ] || fail "the unwritable answer file was not deleted"
  no_temporaries disk
  [ -s t638.dat ] || fail "the settings were not saved"
  ;;
answer_read_only)
  cp "$HOST" JWC_TEMP.TXT
  chmod 444 JWC_TEMP.TXT
  run t638 "$T638" "${ok_args[@]}" --exchange JWC_TEMP.TXT --settings t638.dat
  expect_rc 1 t638
  expect_err t638 "cannot write the answer"
  # Neither written nor deletable: left exactly as the host wrote it.
  same_file JWC_TEMP.TXT "$HOST"
  no_temporaries .
  ;;
answer_missing_folder)
  run t638 "$T638" "${ok_args[@]}" --exchange no/such/folder/JWC_TEMP.TXT --settings t638.dat
  expect_rc 1 t638
  expect_err t638 "cannot write the answer"
  [ ! -e no ] || fail "a folder was created"
  [ -s t638.dat ] || fail "the settings were not saved"
  ;;
answer_is_folder)
  mkdir -p JWC_TEMP.TXT && echo keep >JWC_TEMP.TXT/inside
  run t638 "$T638" "${ok_args[@]}" --exchange JWC_TEMP.TXT --settings t638.dat
  expect_rc 1 t638
  [ -d JWC_TEMP.TXT ] && [ "$(cat JWC_TEMP.TXT/inside)" = keep ] || fail "the folder was touched"
  no_temporaries . JWC_TEMP.TXT
  # The same with jwcx run, whose answer goes through the same writer.
  printf 'S_Line 0 0 1 1\n' >script.txt
  run jwcx "$JWCX" run --out JWC_TEMP.TXT script.txt
  expect_rc 1 jwcx
  expect_err jwcx "cannot write answer file"
  [ -d JWC_TEMP.TXT ] && [ "$(cat JWC_TEMP.TXT/inside)" = keep ] || fail "jwcx run touched the folder"
  ;;
settings_full_disk)
  mount_tiny "$work/disk"
  cp "$HOST" JWC_TEMP.TXT
  run first "$T638" --width 100 --height 50 --register --cancel --exchange JWC_TEMP.TXT --settings disk/t638.dat
  expect_rc 0 first
  [ -s disk/t638.dat ] || fail "the first run saved no settings"
  fill disk
  # Cancel: the exchange file stays, the settings cannot be written and go.
  run t638 "$T638" --width 7 --register --cancel --exchange JWC_TEMP.TXT --settings disk/t638.dat
  expect_rc 0 t638
  expect_err t638 "cannot write the settings file"
  [ ! -e disk/t638.dat ] || fail "the stale settings file was not deleted"
  no_temporaries disk
  same_file JWC_TEMP.TXT "$HOST"
  # OK on the same disk, full again (the deletion freed a page): the answer,
  # elsewhere, is written all the same.
  fill disk
  run ok "$T638" "${ok_args[@]}" --exchange JWC_TEMP.TXT --settings disk/t638.dat
  expect_rc 0 ok
  grep -q '^-50 -25 50 -25' JWC_TEMP.TXT || fail "no answer after OK"
  [ ! -e disk/t638.dat ] || fail "a settings file appeared on the full disk"
  no_temporaries disk
  ;;
settings_read_only)
  cp "$HOST" JWC_TEMP.TXT
  run first "$T638" --width 100 --height 50 --register --cancel --exchange JWC_TEMP.TXT --settings t638.dat
  expect_rc 0 first
  cp t638.dat saved.dat
  chmod 444 t638.dat
  run t638 "$T638" "${ok_args[@]}" --register --exchange JWC_TEMP.TXT --settings t638.dat
  expect_rc 0 t638
  expect_err t638 "cannot write the settings file"
  same_file t638.dat saved.dat
  grep -q '^-50 -25 50 -25' JWC_TEMP.TXT || fail "no answer after OK"
  no_temporaries .
  ;;
run_answer_full_disk)
  mount_tiny "$work/disk"
  cp "$HOST" disk/answer.txt
  fill disk
  printf 'S_Line 0 0 1 1\nS_Text 0 0 0 1 0 "a text\n' >script.txt
  run jwcx "$JWCX" run --in "$HOST" --out disk/answer.txt script.txt
  expect_rc 1 jwcx
  expect_err jwcx "cannot write answer file"
  [ ! -e disk/answer.txt ] || fail "the unwritable answer file was not deleted"
  no_temporaries disk
  ;;
reemit_in_place_full_disk)
  # The exchange file fits on the disk, its re-emission beside it does not:
  # replacing it in place must leave it whole.
  mount_tiny "$work/disk"
  for i in $(seq 1 3000); do echo "$i 0 $i 1"; done >disk/JWC_TEMP.TXT
  cp disk/JWC_TEMP.TXT original.txt
  run jwcx "$JWCX" reemit disk/JWC_TEMP.TXT disk/JWC_TEMP.TXT
  expect_rc 1 jwcx
  expect_err jwcx "cannot write"
  same_file disk/JWC_TEMP.TXT original.txt
  no_temporaries disk
  ;;
crash_between_write_and_rename)
  # The writer stops after the new text is complete in its temporary file and
  # before that replaces the target; a kill -9 there leaves the old file.
  "$TOOL" gen polylines 0.001 JWC_TEMP.TXT
  cp JWC_TEMP.TXT original.txt
  "$TOOL" pause-save JWC_TEMP.TXT >paused.out 2>paused.err &
  pid=$!
  for _ in $(seq 1 600); do
    grep -q '^paused' paused.out && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q '^paused' paused.out || { kill -9 "$pid"; cat paused.err >&2; fail "the writer never reached the pause"; }
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  same_file JWC_TEMP.TXT original.txt
  # What the temporary held was the whole new answer, never the target.
  tmp=$(find . -maxdepth 1 -name '.jwtmp.*')
  [ -n "$tmp" ] || fail "no temporary file: the pause was not between write and rename"
  "$TOOL" save JWC_TEMP.TXT expected.txt
  same_file "$tmp" expected.txt
  rm -f "$tmp"
  # Without the kill the same run replaces the file whole.
  "$TOOL" save JWC_TEMP.TXT
  same_file JWC_TEMP.TXT expected.txt
  no_temporaries .
  ;;
crash_while_writing)
  # jwcx reemit replacing its own input, killed at moments spread over its run:
  # the file is always either the input or the complete answer.
  "$TOOL" gen polylines "$(awk -v s="$SCALE" 'BEGIN { print 0.3 * s }')" original.txt
  cp original.txt x.txt
  start=$(date +%s%N)
  "$JWCX" reemit x.txt x.txt || fail "the uninterrupted run failed"
  took=$((($(date +%s%N) - start) / 1000000))
  mv x.txt answer.txt
  cmp -s answer.txt original.txt && fail "the answer equals the input; nothing would be told apart"
  old=0 new=0
  for i in 1 2 3 4 5 6 7 8; do
    cp original.txt x.txt
    "$JWCX" reemit x.txt x.txt &
    pid=$!
    sleep "$(awk -v t="$took" -v i="$i" 'BEGIN { printf "%.3f", t * i / 8000 }')"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    if cmp -s x.txt original.txt; then
      old=$((old + 1))
    elif cmp -s x.txt answer.txt; then
      new=$((new + 1))
    else
      fail "kill $i at $((took * i / 8)) ms left a file that is neither the input nor the answer"
    fi
    rm -f .jwtmp.*  # what a killed process cannot clean up
  done
  echo "after 8 kills: $old times the input, $new times the answer (full run $took ms)"
  ;;
*)
  fail "unknown case $case_"
  ;;
esac
# Passed: the generated inputs are not worth their disk space.
find . -maxdepth 1 -type f -size +1M -delete
echo "ok: $case_"
