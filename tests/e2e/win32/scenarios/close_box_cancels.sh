#!/bin/bash
# Alt+F4 closes the window as its close box does: a cancel that still saves
# the settings, registered sizes included.
source "$(dirname "$0")/../harness.sh"
setup host-cp932.txt settings-two-sizes.dat
launch
type_text 7
key Tab
type_text 8
key alt+F4
wait_exit
expect_file JWC_TEMP.TXT host-cp932.txt
expect_settings 1=120 2=80 3=7 4=8 5=2 6=0 7=2 '8=300,200|図|右上' '9=45.5,30|実|中中'
pass
