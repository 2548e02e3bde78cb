#!/bin/bash
# The window opens where the settings file says, with its inputs: texts longer
# than the typing limit and the last radio items come back unchanged, and
# Cancel saves them as they stand.
source "$(dirname "$0")/../harness.sh"
setup host-cp932.txt settings-position-and-inputs.dat
launch
eval "$(xdo getwindowgeometry --shell "$FORM")"
# The X window is the client area: the frame and caption lie left of and above it.
((X >= 230 && X <= 240 && Y >= 170 && Y <= 210)) || fail "client area at $X,$Y for a window at 230,170"
key Escape
wait_exit
expect_file JWC_TEMP.TXT host-cp932.txt
expect_settings 1=230 2=170 3=1234567890.5 '4=abc def' 5=8 6=1 7=0
pass
