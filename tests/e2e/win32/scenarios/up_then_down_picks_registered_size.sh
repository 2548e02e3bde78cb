#!/bin/bash
# Up in the width box moves the focus to the list; Down there selects a
# registered size, which fills both edits, the unit and the placement; Enter
# then answers with it.
source "$(dirname "$0")/../harness.sh"
setup host-cp932.txt settings-two-sizes.dat
launch
key Up
key Down
key Return
wait_exit
expect_file JWC_TEMP.TXT answer-paper-300x200-upper-right.txt
expect_settings 3=300 4=200 5=6 6=1 7=2
pass
