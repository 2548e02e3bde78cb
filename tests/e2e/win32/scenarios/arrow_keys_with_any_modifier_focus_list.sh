#!/bin/bash
# Up and Down in either box move the focus to the list whatever modifier is
# held, Alt included. After each key a 9 is typed, which must not reach the
# box, and Shift+Tab twice then Enter must press the register button, two
# tab stops before the list: the list records the box's text after each step.
source "$(dirname "$0")/../harness.sh"
setup host-cp932.txt
launch
digit=1
for arrow in Down shift+Down ctrl+Down alt+Down; do
  if ((digit > 1)); then
    click $((120 + 10 * digit)) 14  # back into the width box, caret to the end
    key End
  fi
  type_text $digit
  key $arrow
  type_text 9
  key shift+Tab shift+Tab Return
  ((digit++))
done
click 150 38  # the height box
type_text 5
key alt+Up
type_text 9
key shift+Tab shift+Tab Return
screenshot registered
key Escape
wait_exit
expect_file JWC_TEMP.TXT host-cp932.txt
expect_settings 3=1234 4=5 7=5 '8=1,0|実|左下' '9=12,0|実|左下' '10=123,0|実|左下' '11=1234,0|実|左下' \
  '12=1234,5|実|左下'
pass
