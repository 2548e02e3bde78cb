#!/usr/bin/env bash
# Loading an exchange file of one million entities (bench/gen_exchange) with
# `jwcx stat` as a whole process, against mawk '{ $1 = $1; print }' and
# against bench/load_floor (reads, decodes, splits and converts every number
# with std::from_chars, stores nothing) on the same file; once as UTF-8 with
# its mark and once as CP932. The commands run in turn, RUNS times each, so
# that other load on the machine falls on all of them alike. Prints the
# median wall and CPU (user + sys) time and peak memory (/usr/bin/time -v)
# of each, the ratio mawk / jwcx (goal: at least 1.5) and jwcx / floor.
#
#   bench/reader_vs_mawk.sh [RUNS]      (default 7)
#
# BUILD names a build folder that has jwcx, gen_exchange and load_floor;
# otherwise the linux preset's is built.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
# shellcheck source=bench/timing.sh
source bench/timing.sh

if [[ -z "${BUILD:-}" ]]; then
  cmake --preset linux >/dev/null
  BUILD=build/linux
fi
cmake --build "$BUILD" --target jwcx gen_exchange load_floor >/dev/null
jwcx=$BUILD/tools/jwcx/jwcx
floor=$BUILD/bench/load_floor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$BUILD/bench/gen_exchange" "$work/utf8.txt"
"$BUILD/bench/gen_exchange" "$work/cp932.txt" --cp932


for name in utf8 cp932; do
  for ((r = 0; r < runs; r++)); do
    run "jwcx.$name" "$jwcx" stat "$work/$name.txt"
    run "awk.$name" mawk '{ $1 = $1; print }' "$work/$name.txt"
    run "floor.$name" "$floor" "$work/$name.txt"
  done
done

printf 'medians of %s runs, the commands in turn\n' "$runs"
for name in utf8 cp932; do
  file=$work/$name.txt
  "$jwcx" stat "$file" >"$work/stat"
  printf '\n%s: %s bytes, %s lines, %s entities, store %s bytes\n' "$name.txt" "$(wc -c <"$file")" \
    "$(mawk '$1 == "lines:" { print $2 }' "$work/stat")" "$(mawk '$1 == "EntN:" { print $2 }' "$work/stat")" \
    "$(mawk '$1 == "store:" { print $2 }' "$work/stat")"
  printf '  %-32s %8s %8s %10s\n' "" "wall s" "cpu s" "peak KB"
  for row in "jwcx stat:jwcx" "mawk '{ \$1 = \$1; print }':awk" "load_floor (from_chars):floor"; do
    printf '  %-32s %8.3f %8.3f %10d\n' "${row%:*}" "$(median "${row##*:}.$name" 1)" \
      "$(median "${row##*:}.$name" 2)" "$(median "${row##*:}.$name" 3)"
  done
  mawk -v jw="$(median "jwcx.$name" 1)" -v jc="$(median "jwcx.$name" 2)" \
    -v aw="$(median "awk.$name" 1)" -v ac="$(median "awk.$name" 2)" \
    -v fw="$(median "floor.$name" 1)" -v fc="$(median "floor.$name" 2)" 'BEGIN {
    printf "  %-32s %7.2fx %7.2fx   (goal: at least 1.5)\n", "mawk / jwcx", aw / jw, (jc > 0 ? ac / jc : 0)
    printf "  %-32s %7.2fx %7.2fx\n", "jwcx / floor", jw / fw, (fc > 0 ? jc / fc : 0) }'
done
