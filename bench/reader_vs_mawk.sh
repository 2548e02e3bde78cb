#!/usr/bin/env bash
# Loading an exchange file of one million entities (bench/gen_exchange) with
# `jwcx stat` as a whole process, against mawk '{ $1 = $1; print }' and
# against bench/load_floor (reads, decodes, splits and converts every number
# with std::from_chars, stores nothing) on the same file: a floor plan as
# UTF-8 with its mark and as CP932, and a site plan (other proportions of
# kinds, longer numbers) as UTF-8. The commands run in turn, RUNS times
# each, so that other load on the machine falls on all of them alike.
# Prints min, median and max of the wall time, the paired ratios
# mawk / jwcx (goal: at least 2) and jwcx / floor.
#
#   bench/reader_vs_mawk.sh [RUNS]      (default 9)
#
# BUILD names a build folder that has jwcx, gen_exchange and load_floor;
# otherwise the linux preset's is built.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}
# shellcheck source=bench/timing.sh
source bench/timing.sh

setup jwcx gen_exchange load_floor
floor=$BUILD/bench/load_floor
"$BUILD/bench/gen_exchange" "$work/utf8.txt"
"$BUILD/bench/gen_exchange" "$work/cp932.txt" --cp932
"$BUILD/bench/gen_exchange" "$work/site.txt" --site --seed 7
"$BUILD/bench/gen_exchange" "$work/texts.txt" --texts --seed 11
"$BUILD/bench/gen_exchange" "$work/curves.txt" --curves --seed 13
"$BUILD/bench/gen_exchange" "$work/utf16.txt" --utf16 --seed 19

names=(utf8 cp932 site texts curves utf16)
for ((r = 0; r < runs; r++)); do
  for name in "${names[@]}"; do
    run "jwcx.$name" "$jwcx" stat "$work/$name.txt"
    run "awk.$name" mawk '{ $1 = $1; print }' "$work/$name.txt"
    run "floor.$name" "$floor" "$work/$name.txt"
  done
done

machine
printf 'wall seconds as min median max of %s runs, the commands in turn\n' "$runs"
for name in "${names[@]}"; do
  file=$work/$name.txt
  "$jwcx" stat "$file" >"$work/stat"
  printf '\n%s: %s bytes, %s lines, %s entities, store %s bytes\n' "$name.txt" "$(wc -c <"$file")" \
    "$(mawk '$1 == "lines:" { print $2 }' "$work/stat")" "$(mawk '$1 == "EntN:" { print $2 }' "$work/stat")" \
    "$(mawk '$1 == "store:" { print $2 }' "$work/stat")"
  row "jwcx stat" "jwcx.$name"
  row "mawk { \$1 = \$1; print }" "awk.$name"
  row "load_floor (from_chars)" "floor.$name"
  ratio "mawk / jwcx" "awk.$name" "jwcx.$name" "at least 2"
  ratio "jwcx / floor" "jwcx.$name" "floor.$name" "the floor is 1"
done
