#!/usr/bin/env bash
# Two builds of jwcx against each other on one command line, in turn, RUNS
# pairs: min, median and max of each one's wall time and CPU, and of the
# paired ratios new / old. How a change is judged by what it wins.
#
#   bench/ab.sh OLD_JWCX NEW_JWCX RUNS ARGS...
#   e.g. bench/ab.sh /tmp/jwcx.old build/linux/tools/jwcx/jwcx 11 reemit plan.txt answer.txt
#
# BUILD names a build folder that has bench/timed; otherwise the linux
# preset's is built.
set -euo pipefail
[[ $# -ge 4 ]] || { echo "usage: bench/ab.sh OLD_JWCX NEW_JWCX RUNS ARGS..." >&2; exit 2; }
old=$(realpath "$1") new=$(realpath "$2") runs=$3
shift 3
here=$PWD
cd "$(dirname "$0")/.."
# shellcheck source=bench/timing.sh
source bench/timing.sh
setup
timed=$(realpath "$timed")
cd "$here"  # the arguments name files from where the script was started
for ((r = 0; r < runs; r++)); do
  run old "$old" "$@"
  run new "$new" "$@"
done
machine
printf 'wall seconds as min median max of %s runs, the two in turn: jwcx %s\n' "$runs" "$*"
row "old $old" old
row "new $new" new
ratio "new / old" new old "below 1"
