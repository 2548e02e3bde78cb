#!/bin/bash
# The open dialog as a person sees it: the client area's size, the controls
# where the layout puts them, the green background, readable Japanese
# captions and the default selections. open.png stays as the artifact.
source "$(dirname "$0")/../harness.sh"
setup host-cp932.txt
launch
eval "$(xdo getwindowgeometry --shell "$FORM")"
((WIDTH == 542 && HEIGHT == 250)) || fail "the client area is ${WIDTH}x${HEIGHT}, expected 542x250"
sleep 0.5
screenshot open
"$HARNESS_DIR/check-screenshot" "$WORK/open.png" "$X" "$Y" || fail "open.png does not show the dialog as laid out"
key Escape
wait_exit
pass
