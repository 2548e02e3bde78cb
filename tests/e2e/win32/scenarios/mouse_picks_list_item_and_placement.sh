#!/bin/bash
# The mouse: a click on a registered size fills the inputs, a click on a
# placement selects it, the register button adds the result, Cancel ends.
source "$(dirname "$0")/../harness.sh"
setup host-cp932.txt settings-two-sizes.dat
launch
click 317 16   # the list's first item: 300,200|図|右上
click 24 142   # placement 左上: first column, first row
click 253 24   # 登録→
click 165 230  # キャンセル
wait_exit
expect_file JWC_TEMP.TXT host-cp932.txt
expect_settings 3=300 4=200 5=0 6=1 7=3 '10=300,200|図|左上'
pass
