#!/bin/bash
# Alt+Y presses OK; paper size and the centre placement come from the
# settings file, so the answer starts with "bz" and is centred.
source "$(dirname "$0")/../harness.sh"
setup host-cp932.txt settings-paper-centre.dat
launch
type_text 12.5
key Tab
type_text 0.25
key alt+y
wait_exit
expect_file JWC_TEMP.TXT answer-paper-12.5x0.25-centre.txt
expect_settings 3=12.5 4=0.25 5=4 6=1
pass
