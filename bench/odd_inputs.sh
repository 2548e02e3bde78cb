#!/usr/bin/env bash
# Memory and time on inputs that are no drawing: 40 MB each of blank lines
# (CR LF, LF, CR), comment lines, one line, NUL bytes, and lines of a
# million blanks or tabs, through the threaded load (jwcx stat), jwcx reemit
# and jwcx svg. Each command's peak and wall time are set against the same
# command's on the 1,000,000-entity floor plan from gen_exchange (goal: peak
# at most 2 times, time at most 3 times). Median of RUNS runs, in turn.
#
#   bench/odd_inputs.sh [RUNS]      (default 3)
#
# BUILD names a build folder that has jwcx and gen_exchange; otherwise the
# linux preset's is built.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
# shellcheck source=bench/timing.sh
source bench/timing.sh

setup jwcx gen_exchange
size=$((40 << 20))
"$BUILD/bench/gen_exchange" "$work/plan.txt"
yes $'\r' | head -c "$size" >"$work/crlf.txt" || true
yes '' | head -c "$size" >"$work/lf.txt" || true
head -c "$size" /dev/zero | tr '\0' '\r' >"$work/cr.txt"
yes '#' | head -c "$size" >"$work/hash.txt" || true
head -c "$size" /dev/zero | tr '\0' x >"$work/line.txt"
head -c "$size" /dev/zero >"$work/nul.txt"
for c in blanks tabs; do
  ch=' '
  [[ $c == tabs ]] && ch=$'\t'
  for _ in $(seq 40); do
    head -c $(((1 << 20) - 1)) /dev/zero | tr '\0' "$ch"
    echo
  done >"$work/$c.txt"
done

files=(plan crlf lf cr hash line nul blanks tabs)
for ((r = 0; r < runs; r++)); do
  for f in "${files[@]}"; do
    run "stat.$f" "$jwcx" stat "$work/$f.txt"
    run "reemit.$f" "$jwcx" reemit "$work/$f.txt" "$work/answer.$f.txt"
    run "svg.$f" "$jwcx" svg "$work/$f.txt" -o "$work/picture.$f.svg"
  done
done

machine
printf 'median of %s runs: wall seconds and peak KB, and both against the floor plan (goal: time 3x, peak 2x)\n' "$runs"
printf '%-8s' ''
for c in stat reemit svg; do printf ' | %-30s' "jwcx $c"; done
printf '\n'
for f in "${files[@]}"; do
  printf '%-8s' "$f"
  for c in stat reemit svg; do
    mawk -v t="$(median "$c.$f" 1)" -v kb="$(median "$c.$f" 3)" -v t0="$(median "$c.plan" 1)" \
      -v kb0="$(median "$c.plan" 3)" \
      'BEGIN { printf " | %6.2f s %7d KB %4.1fx %4.1fx", t, kb, t / t0, kb / kb0 }'
  done
  printf '\n'
done
