#!/bin/bash
# Escape cancels: the host's file keeps its bytes, the inputs are saved.
source "$(dirname "$0")/../harness.sh"
setup host-cp932.txt
launch
type_text 100
key Tab
type_text 50
key Escape
wait_exit
expect_file JWC_TEMP.TXT host-cp932.txt
expect_settings 1=50 2=50 3=100 4=50 5=2 6=0 7=0
pass
