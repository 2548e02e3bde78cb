#!/bin/bash
# The host's axis angle is 90 degrees: the answer holds the rectangle turned,
# with the same bytes as every other build (the tiny x of a corner on the
# y axis comes from the 15-digit pi and must keep all its digits).
source "$(dirname "$0")/../harness.sh"
setup host-cp932-hk90.txt
launch
type_text 100
key Tab
type_text 50
key Return
wait_exit
expect_file JWC_TEMP.TXT answer-100x50-lower-left-hk90.txt
pass
