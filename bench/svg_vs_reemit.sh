#!/usr/bin/env bash
# jwcx svg against jwcx reemit and the reader alone (jwcx stat) on the same
# 1,000,000-entity file from gen_exchange: wall time and peak resident
# memory of each, from /usr/bin/time -v, the three run in turn RUNS times
# (alternating, so that load on the machine falls on all of them alike);
# medians are shown. Both svg and reemit write a file (and so sync it).
#
#   bench/svg_vs_reemit.sh [RUNS]      (default 5)
#
# BUILD may name a build folder; otherwise the linux preset's is built.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
if [[ -z "${BUILD:-}" ]]; then
  cmake --preset linux >/dev/null
  cmake --build build/linux --target jwcx gen_exchange >/dev/null
  BUILD=build/linux
fi
jwcx=$BUILD/tools/jwcx/jwcx
[[ -x /usr/bin/time ]] || apt-get install -y time >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$BUILD/bench/gen_exchange" "$work/big.txt"

# measure NAME CMD...: appends "seconds kilobytes" to $work/NAME.
measure() {
  local name=$1
  shift
  /usr/bin/time -v "$@" >/dev/null 2>"$work/time.txt" || { cat "$work/time.txt" >&2; exit 1; }
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = p[n] + (n > 1 ? 60 * p[n - 1] : 0) }
              /Maximum resident set size/ { k = $2 } END { print s, k }' "$work/time.txt" >>"$work/$name"
}
median() { sort -n -k"$2" "$work/$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'; }

for ((r = 0; r < runs; r++)); do
  measure stat "$jwcx" stat "$work/big.txt"
  measure reemit "$jwcx" reemit "$work/big.txt" "$work/answer.txt"
  measure svg "$jwcx" svg "$work/big.txt" -o "$work/big.svg"
done

printf 'file: %s bytes, %s entities; picture: %s bytes; medians of %s runs\n' "$(wc -c <"$work/big.txt")" \
  "$("$jwcx" stat "$work/big.txt" | sed -n 's/^EntN: //p')" "$(wc -c <"$work/big.svg")" "$runs"
for n in stat reemit svg; do
  printf '%-8s %6s s wall %9s KB peak\n' "$n" "$(median $n 1)" "$(median $n 2)"
done
awk -v s="$(median svg 1)" -v r="$(median reemit 1)" -v ms="$(median svg 2)" -v mr="$(median stat 2)" \
  'BEGIN { printf "svg / reemit time: %.2f (at most 1.5); svg / stat peak memory: %.3f (at most 1)\n", s / r, ms / mr }'
