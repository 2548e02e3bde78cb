#!/bin/bash
# Both edits take at most 8 characters from the keyboard.
source "$(dirname "$0")/../harness.sh"
setup host-cp932.txt
launch
type_text 123456789
key Tab
type_text 987654321
key Escape
wait_exit
expect_settings 3=12345678 4=98765432
pass
