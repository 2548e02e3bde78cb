#!/bin/bash
# Width and height typed, Enter: the answer replaces the host's file.
source "$(dirname "$0")/../harness.sh"
setup host-cp932.txt
launch
type_text 100
key Tab
type_text 50
key Return
wait_exit
expect_file JWC_TEMP.TXT answer-100x50-lower-left.txt
expect_settings 3=100 4=50 5=2 6=0
pass
