#!/bin/bash
# Tab walks Edit1, Edit2, the unit group, the placement group, then the
# register button; arrow keys choose within a radio group; Enter on a focused
# button presses that button, not OK; Alt+N cancels.
source "$(dirname "$0")/../harness.sh"
setup host-cp932.txt
launch
type_text 40
key Tab
type_text 30
key Tab Right   # unit: 実寸 -> 図寸
key Tab Up      # placement: 左下 -> 左中 (same column, one up)
key Tab Return  # 登録→ registers the inputs
key alt+n
wait_exit
expect_file JWC_TEMP.TXT host-cp932.txt
expect_settings 3=40 4=30 5=1 6=1 7=1 '8=40,30|図|左中'
pass
