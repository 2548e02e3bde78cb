#!/bin/bash
# Arguments that are not the headless options (the exchange file's name as a
# host might pass it; an unknown option before a known one) are ignored: the
# real window opens and OK writes the answer, as without arguments.
source "$(dirname "$0")/../harness.sh"
setup host-cp932.txt
run=0
for args in "JWC_TEMP.TXT" "--bogus --width 5 --cancel"; do
  ((run++))
  log "run $run, arguments: $args"
  cp "$T638_FIXTURES/host-cp932.txt" "$APP/JWC_TEMP.TXT" && rm -f "$APP/t638.dat" || fail "cannot reset $APP"
  # shellcheck disable=SC2086  # the arguments are split on purpose
  launch $args
  type_text 100
  key Tab
  type_text 50
  screenshot "typed-$run"
  key Return
  wait_exit
  expect_file JWC_TEMP.TXT answer-100x50-lower-left.txt
  expect_settings 3=100 4=50 5=2 6=0
done
pass
