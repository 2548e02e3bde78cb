#!/bin/bash
# The window opens where the settings file says and saves where it is.
source "$(dirname "$0")/../harness.sh"
setup host-cp932.txt settings-position.dat
launch
eval "$(xdo getwindowgeometry --shell "$FORM")"
# The X window is the client area: the frame and caption lie left of and above it.
((X >= 230 && X <= 240 && Y >= 170 && Y <= 210)) || fail "client area at $X,$Y for a window at 230,170"
key Escape
wait_exit
expect_settings 1=230 2=170
pass
