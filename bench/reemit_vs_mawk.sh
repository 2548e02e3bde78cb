#!/usr/bin/env bash
# jwcx reemit against mawk '{ $1 = $1; print }' on files from
# bench/gen_exchange: one million mixed entities (load + S_EntAll + write)
# and 100,000 polylines sent with --polylines (load + S_EntAllp + write),
# each from two generator settings (a floor plan, and a site plan with other
# proportions of kinds and longer numbers), and files of other shapes: mostly
# texts, mostly circles and arcs, CP932 and UTF-16, so that no one file
# decides. The two commands run in turn, RUNS pairs for each file, so that
# other load on the machine falls on both alike. Each file's run replaces
# that file's own answer, as a command run again does: replacing a file
# frees its blocks, which costs in proportion to its size (on a disk
# mounted with discard, the discard is waited for), and another file's
# answer would charge one file for another's. Prints min, median and max of the wall
# time, the paired ratios mawk / jwcx (goal: at least 1.5) and jwcx's peak
# memory against the file's size (goal: at most 1 time).
#
#   bench/reemit_vs_mawk.sh [RUNS]      (default 9)
#
# BUILD names a build folder that has jwcx and gen_exchange; otherwise the
# linux preset's is built.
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
"$BUILD/bench/gen_exchange" "$work/cp932.txt" --cp932 --seed 17
"$BUILD/bench/gen_exchange" "$work/utf16.txt" --utf16 --seed 19
"$BUILD/bench/gen_exchange" "$work/plan-pl.txt" --polylines 100000
"$BUILD/bench/gen_exchange" "$work/site-pl.txt" --polylines 100000 --site --seed 7

files=(plan site texts curves cp932 utf16 plan-pl site-pl)
for f in "${files[@]}"; do
  opt=()
  [[ $f == *-pl ]] && opt=(--polylines)
  for ((r = 0; r < runs; r++)); do
    run "jwcx.$f" "$jwcx" reemit "${opt[@]}" "$work/$f.txt" "$work/answer.$f.txt"
    run "awk.$f" sh -c "mawk '{ \$1 = \$1; print }' '$work/$f.txt' > '$work/awk.$f.txt'"
  done
done

machine
printf 'wall seconds as min median max of %s runs, jwcx and mawk in turn\n' "$runs"
for f in "${files[@]}"; do
  bytes=$(wc -c <"$work/$f.txt")
  case $f in
    plan) what="1,000,000 mixed entities, floor plan" ;;
    site) what="1,000,000 mixed entities, site plan" ;;
    plan-pl) what="100,000 polylines (--polylines), floor plan" ;;
    site-pl) what="100,000 polylines (--polylines), site plan" ;;
    texts) what="1,000,000 entities, mostly texts" ;;
    curves) what="1,000,000 entities, mostly circles and arcs" ;;
    cp932) what="1,000,000 mixed entities, floor plan, CP932" ;;
    utf16) what="1,000,000 mixed entities, floor plan, UTF-16" ;;
  esac
  printf '\n%s (%s bytes)\n' "$what" "$bytes"
  row "jwcx reemit" "jwcx.$f"
  row "mawk { \$1 = \$1; print }" "awk.$f"
  ratio "mawk / jwcx" "awk.$f" "jwcx.$f" "at least 1.5"
  mawk -v kb="$(median "jwcx.$f" 3)" -v b="$bytes" 'BEGIN { printf "  %-34s %.2f x the file (goal: at most 1)\n", "peak of jwcx reemit", kb * 1024 / b }'
done
