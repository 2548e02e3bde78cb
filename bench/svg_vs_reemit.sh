#!/usr/bin/env bash
# jwcx svg against jwcx reemit and the reader alone (jwcx stat) on the same
# 1,000,000-entity files from gen_exchange (a floor plan and a site plan):
# wall time and peak resident memory of each (bench/timed), the
# three run in turn RUNS times for each file so that load on the machine
# falls on all of them alike. Each run replaces its own file's output, as a
# command run again does (replacing a file costs in proportion to its size). Prints min, median and max, and the paired ratios svg / reemit
# of time (goal: at most 1.2) and svg's peak against stat's (at most 1).
# Both svg and reemit write a file (and so sync it).
#
#   bench/svg_vs_reemit.sh [RUNS]      (default 9)
#
# BUILD may name a build folder; otherwise the linux preset's is built.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}
# shellcheck source=bench/timing.sh
source bench/timing.sh
setup jwcx gen_exchange
"$BUILD/bench/gen_exchange" "$work/plan.txt"
"$BUILD/bench/gen_exchange" "$work/site.txt" --site --seed 7
"$BUILD/bench/gen_exchange" "$work/texts.txt" --texts --seed 11
"$BUILD/bench/gen_exchange" "$work/curves.txt" --curves --seed 13

for f in plan site texts curves; do
  for ((r = 0; r < runs; r++)); do
    run "stat.$f" "$jwcx" stat "$work/$f.txt"
    run "reemit.$f" "$jwcx" reemit "$work/$f.txt" "$work/answer.$f.txt"
    run "svg.$f" "$jwcx" svg "$work/$f.txt" -o "$work/picture.$f.svg"
  done
done

machine
printf 'wall seconds as min median max of %s runs, the three in turn\n' "$runs"
for f in plan site texts curves; do
  printf '\n%s.txt: %s bytes\n' "$f" "$(wc -c <"$work/$f.txt")"
  for n in stat reemit svg; do row "jwcx $n" "$n.$f"; done
  ratio "svg / reemit" "svg.$f" "reemit.$f" "at most 1.2"
  mawk -v s="$(median "svg.$f" 3)" -v r="$(median "stat.$f" 3)" 'BEGIN { printf "  %-34s %.3f (goal: at most 1)\n", "svg / stat peak memory", s / r }'
done
