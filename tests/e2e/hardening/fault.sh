#!/bin/bash
# Fault injection on the files the programs write: fault.sh CASE WORKDIR.
# Failure rules: an answer that cannot be written is deleted (the host must
# not read its own input back as commands) unless it cannot be deleted
# either; likewise the settings file. Only a regular file is ever deleted:
# a device or a FIFO is written into and stays. A folder that refuses new
# files gets the existing file rewritten in place. In every case the program
# exits normally with its documented status (2 when memory runs out), no
# temporary file stays behind, and a file is either replaced whole or left
# exactly as it was (rewritten in place: whole, or empty).
. "$(dirname "$0")/common.sh"
begin_case "$@"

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
  expect_rc 3 jwcx
  expect_err jwcx "JWC_TEMP.TXT: cannot be written"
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
  expect_rc 3 jwcx
  expect_err jwcx "disk/answer.txt: cannot be written"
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
  expect_rc 3 jwcx
  expect_err jwcx "disk/JWC_TEMP.TXT: cannot be written"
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
settings_is_a_device)
  # A settings "file" that refuses writes is kept, not deleted; one that takes
  # them is simply written.
  make_device full 7
  make_device null 3
  cp "$HOST" JWC_TEMP.TXT
  run t638 "$T638" "${ok_args[@]}" --register --exchange JWC_TEMP.TXT --settings full
  expect_rc 0 t638
  expect_err t638 "cannot write the settings file"
  [ -c full ] || fail "the device the settings could not be written to was deleted"
  grep -q '^-50 -25 50 -25' JWC_TEMP.TXT || fail "no answer after OK"
  cp "$HOST" JWC_TEMP.TXT
  run null "$T638" "${ok_args[@]}" --register --exchange JWC_TEMP.TXT --settings null
  expect_rc 0 null
  [ ! -s "$work/null.err" ] || fail "a warning for a settings device that takes writes: $(cat "$work/null.err")"
  [ -c null ] || fail "the null device was replaced"
  no_temporaries .
  ;;
run_answer_fifo_reader_leaves)
  # The reader of a FIFO goes away after one byte: the write fails with a
  # message (no SIGPIPE death), and the FIFO stays.
  mkfifo answer.fifo
  for i in $(seq 1 20000); do echo "S_Line 0 0 $i 1"; done >script.txt
  # Bounded: a writer that never opens the FIFO must not hang the test.
  timeout 60 head -c 1 answer.fifo >first.byte &
  reader=$!
  run jwcx "$JWCX" run --out answer.fifo script.txt
  wait "$reader"
  expect_rc 3 jwcx
  expect_err jwcx "answer.fifo: cannot be written"
  [ -p answer.fifo ] || fail "the FIFO was deleted or replaced"
  [ "$(cat first.byte)" = 0 ] || fail "the reader did not get the answer's first byte"
  no_temporaries .
  ;;
answer_to_dev_stdout)
  # /dev/stdout names the descriptor as it stands, whatever it is open on. Run
  # in a private mount namespace with a /dev of its own, so that nothing the
  # programs do can reach the machine's /dev.
  printf 'S_Line 0 0 1 1\n' >script.txt
  "$JWCX" run --out expected.txt script.txt || fail "the plain run failed"
  cat >inner.sh <<'EOF2'
set -u
mount -t tmpfs -o size=64k tmpfs /dev || exit 77
ln -s /proc/self/fd/1 /dev/stdout
"$JWCX" run --out /dev/stdout script.txt >to-file.txt || exit 1
{ echo head; "$JWCX" run --out /dev/stdout script.txt; echo tail; } >>around.txt || exit 1
"$JWCX" run --out /dev/stdout script.txt | cat >to-pipe.txt || exit 1
"$JWCX" reemit "$HOST" /dev/stdout | cat >reemit-pipe.txt || exit 1
[ -L /dev/stdout ] || exit 3
ls -A /dev >dev-after.txt
EOF2
  unshare --mount --propagation private bash inner.sh 2>inner.err
  rc=$?
  ((rc == 77)) || grep -q 'unshare failed' inner.err && skip "no private mount namespace here: $(cat inner.err)"
  ((rc == 0)) || { cat inner.err >&2; fail "a run into /dev/stdout failed (status $rc)"; }
  same_file to-file.txt expected.txt
  same_file to-pipe.txt expected.txt
  { echo head; cat expected.txt; echo tail; } >around-expected.txt
  same_file around.txt around-expected.txt
  "$JWCX" reemit "$HOST" reemit-expected.txt || fail "the plain reemit failed"
  same_file reemit-pipe.txt reemit-expected.txt
  [ "$(cat dev-after.txt)" = stdout ] || fail "files appeared in /dev: $(cat dev-after.txt)"
  ;;
folder_refuses_new_files)
  # The folder is the administrator's, the two files are open to all: as
  # nobody, OK rewrites the answer and the settings where they are.
  need_nobody
  mkdir box
  cp "$HOST" box/JWC_TEMP.TXT
  run first "$T638" --width 7 --height 8 --register --cancel --exchange box/JWC_TEMP.TXT --settings box/t638.dat
  expect_rc 0 first
  chmod 666 box/JWC_TEMP.TXT box/t638.dat
  chmod 755 box
  inodes=$(stat -c %i box/JWC_TEMP.TXT box/t638.dat)
  run t638 as_nobody "$T638" "${ok_args[@]}" --register --exchange box/JWC_TEMP.TXT --settings box/t638.dat
  expect_rc 0 t638
  [ ! -s "$work/t638.err" ] || fail "messages: $(cat "$work/t638.err")"
  grep -q '^-50 -25 50 -25' box/JWC_TEMP.TXT || fail "the answer was not written"
  [ "$(sed -n 7p box/t638.dat | tr -d '\r')" = 2 ] || fail "the settings were not written"
  [ "$(stat -c %i box/JWC_TEMP.TXT box/t638.dat)" = "$inodes" ] || fail "a file was replaced, not rewritten"
  no_temporaries box
  ;;
answer_in_place_full_disk)
  # Rewritten in place on a full disk, the answer does not fit: it is left
  # empty (nothing for the host to draw), never holding part of the answer.
  need_nobody
  mount_tiny "$work/disk"
  chmod 755 disk
  cp "$HOST" disk/JWC_TEMP.TXT
  chmod 666 disk/JWC_TEMP.TXT
  fill disk
  for i in $(seq 1 3000); do echo "S_Line 0 0 $i 1"; done >script.txt
  run jwcx as_nobody "$JWCX" run --out disk/JWC_TEMP.TXT script.txt
  expect_rc 3 jwcx
  expect_err jwcx "disk/JWC_TEMP.TXT: cannot be written"
  [ -f disk/JWC_TEMP.TXT ] && [ ! -s disk/JWC_TEMP.TXT ] || fail "the answer was not left empty: $(stat -c %s disk/JWC_TEMP.TXT)"
  no_temporaries disk
  ;;
out_of_memory)
  # Under a memory limit far below what a 30 MB drawing needs, every command
  # ends with one out-of-memory line and status 2, and every file it would
  # write stays as it was. The same commands on a small drawing fit in the same limit.
  # reemit sends as it loads and needs no memory in proportion to the
  # drawing: it does the whole drawing within the limit, into its own input too.
  [ "${SANITIZED:-0}" = 0 ] ||
    skip "ASan reserves terabytes of address space and ends a failed allocation itself"
  limit=80000
  limited() { bash -c 'ulimit -v "$0" && exec "$@"' "$limit" "$@"; }
  "$TOOL" gen drawing 1 big.txt || fail "cannot generate the drawing"
  cp "$HOST" small.txt
  printf 'S_Line 0 0 1 1\n' >script.txt
  printf 'old answer\r\n' >before.txt
  for input in small big; do
    cp before.txt answer.txt
    cp before.txt streamed.txt
    cp "$input.txt" in-place.txt
    cp "$input.txt" JWC_TEMP.TXT
    cp before.txt t638.dat
    # name, then the command; the files it writes are checked below.
    while IFS='|' read -r name cmd; do
      read -ra argv <<<"$cmd"
      run "$input-$name" limited "${argv[@]}" </dev/null
      if [ "$input" = small ]; then
        ((rc != 2)) || fail "$name ran out of memory on a small drawing: $(cat "$work/$input-$name.err")"
        continue
      fi
      if [ "${name%%-*}" = reemit ]; then
        expect_rc 0 "$input-$name"
        continue
      fi
      expect_rc 2 "$input-$name"
      local_cmd=${name%%-*}
      # One line: the command, the file when a load ran out, and the reason.
      want="^jwcx $local_cmd: ([^:]*: )?out of memory(; nothing is written)?\$"
      [ "$local_cmd" = t638 ] && want="^t638: out of memory\$"
      [ "$(wc -l <"$work/$input-$name.err")" = 1 ] && grep -Eq "$want" "$work/$input-$name.err" ||
        fail "$name: message '$(cat "$work/$input-$name.err")', not '$want'"
    done <<EOF2
reemit|$JWCX reemit $input.txt streamed.txt
reemit-in-place|$JWCX reemit in-place.txt in-place.txt
run|$JWCX run --in $input.txt --out answer.txt script.txt
dump|$JWCX dump $input.txt
lint|$JWCX lint $input.txt
stat|$JWCX stat $input.txt
t638|$T638 --width 100 --height 50 --register --exchange JWC_TEMP.TXT --settings t638.dat
EOF2
  done
  # Below what any load needs, reemit too ends with the one line, its
  # target as it was.
  limit=12000
  run tiny-reemit limited "$JWCX" reemit big.txt answer.txt </dev/null
  expect_rc 2 tiny-reemit
  [ "$(wc -l <tiny-reemit.err)" = 1 ] && grep -Eq '^jwcx reemit: ([^:]*: )?out of memory(; nothing is written)?$' tiny-reemit.err ||
    fail "tiny-reemit: message '$(cat tiny-reemit.err)'"
  same_file answer.txt before.txt
  "$JWCX" reemit big.txt unlimited.txt || fail "reemit without a limit failed"
  same_file streamed.txt unlimited.txt
  same_file in-place.txt unlimited.txt
  same_file JWC_TEMP.TXT big.txt
  same_file t638.dat before.txt
  no_temporaries .
  ;;
*)
  fail "unknown case $case_"
  ;;
esac
# Passed: the generated inputs are not worth their disk space.
find . -maxdepth 1 -type f -size +1M -delete
echo "ok: $case_"
