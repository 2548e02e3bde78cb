#!/usr/bin/env bash
# jwcx reemit against mawk '{ $1 = $1; print }' on the same files from
# bench/gen_exchange: one million mixed entities (load + S_EntAll + write),
# and 100,000 polylines sent with --polylines (load + S_EntAllp + write).
# The commands run in turn, RUNS times each, so that other load on the
# machine falls on all of them alike. Prints the median wall and CPU
# (user + sys) time of each, the ratios mawk / jwcx (goal: above 1), and
# jwcx's median peak memory from /usr/bin/time -v against the file's size
# (goal: at most 2.5 times). bench_reemit times the load and the part after
# it apart.
#
#   bench/reemit_vs_mawk.sh [RUNS]      (default 7)
#
# BUILD names a build folder that has jwcx and gen_exchange; otherwise the
# linux preset's is built.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
# shellcheck source=bench/timing.sh
source bench/timing.sh

if [[ -z "${BUILD:-}" ]]; then
  cmake --preset linux >/dev/null
  BUILD=build/linux
fi
cmake --build "$BUILD" --target jwcx gen_exchange >/dev/null
jwcx=$BUILD/tools/jwcx/jwcx

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$BUILD/bench/gen_exchange" "$work/mixed.txt"
"$BUILD/bench/gen_exchange" "$work/polylines.txt" --polylines 100000


for ((r = 0; r < runs; r++)); do
  run reemit "$jwcx" reemit "$work/mixed.txt" "$work/a1.txt"
  run awk1 sh -c "mawk '{ \$1 = \$1; print }' '$work/mixed.txt' > '$work/m1.txt'"
  run poly "$jwcx" reemit --polylines "$work/polylines.txt" "$work/a2.txt"
  run awk2 sh -c "mawk '{ \$1 = \$1; print }' '$work/polylines.txt' > '$work/m2.txt'"
done

report() {
  local label=$1 jw=$2 awk=$3 file=$4
  local bytes jwall jcpu jkb awall acpu
  bytes=$(wc -c <"$file")
  jwall=$(median "$jw" 1) jcpu=$(median "$jw" 2) jkb=$(median "$jw" 3)
  awall=$(median "$awk" 1) acpu=$(median "$awk" 2)
  mawk -v l="$label" -v jw="$jwall" -v jc="$jcpu" -v aw="$awall" -v ac="$acpu" -v kb="$jkb" -v b="$bytes" 'BEGIN {
    printf "%s (%d bytes)\n", l, b
    printf "  %-28s %8s %8s %10s\n", "", "wall s", "cpu s", "peak KB"
    printf "  %-28s %8.3f %8.3f %10d  (%.2f x the file)\n", "jwcx", jw, jc, kb, kb * 1024 / b
    printf "  %-28s %8.3f %8.3f\n", "mawk { $1 = $1; print }", aw, ac
    printf "  %-28s %7.2fx %7.2fx             (goal: above 1)\n", "mawk / jwcx", aw / jw, (jc > 0 ? ac / jc : 0)
  }'
}

printf 'medians of %s runs, the commands in turn\n' "$runs"
report "jwcx reemit, 1,000,000 mixed entities" reemit awk1 "$work/mixed.txt"
report "jwcx reemit --polylines, 100,000 polylines" poly awk2 "$work/polylines.txt"
# The store and the answer are both held when the answer is written: their
# sum is the least the peak can be.
store=$("$jwcx" stat "$work/mixed.txt" | mawk '$1 == "store:" { print $2 }')
mawk -v kb="$(median reemit 3)" -v b="$(wc -c <"$work/mixed.txt")" -v s="$store" -v a="$(wc -c <"$work/a1.txt")" 'BEGIN {
  printf "peak of jwcx reemit: %.2f x the file (goal: at most 2.5)\n", kb * 1024 / b
  printf "  stored records %d + answer %d bytes = %.2f x the file, held together while writing\n", s, a, (s + a) / b }'
