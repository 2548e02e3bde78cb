#!/bin/bash
# OK with an empty width: a message box under the application title; once it
# is dismissed the dialog is still there, and a second box asks for the
# height before the answer is written.
source "$(dirname "$0")/../harness.sh"
setup host-cp932.txt
launch
key Return
box=$(find_window "$APP_TITLE") || fail "no message box after OK with an empty width"
screenshot message
focus "$box"
key Return
wait_closed "$APP_TITLE" || fail "the message box did not close on Enter"
window_open "$FORM_CAPTION" || fail "the dialog closed with the message"
cmp -s "$APP/JWC_TEMP.TXT" "$T638_FIXTURES/host-cp932.txt" || fail "the exchange file changed after a refused OK"

focus "$FORM"
type_text 100
key Return
box=$(find_window "$APP_TITLE") || fail "no message box after OK with an empty height"
focus "$box"
key Return
wait_closed "$APP_TITLE" || fail "the second message box did not close on Enter"
window_open "$FORM_CAPTION" || fail "the dialog closed with the second message"

focus "$FORM"
key Tab
type_text 50
key Return
wait_exit
expect_file JWC_TEMP.TXT answer-100x50-lower-left.txt
pass
