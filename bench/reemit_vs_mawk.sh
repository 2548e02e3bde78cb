#!/usr/bin/env bash
# jwcx reemit against mawk '{ $1 = $1; print }' on the same files, in the
# same run: a file of one million mixed entities (load + S_EntAll + write),
# and a file with 100,000 polylines sent with --polylines.
#
#   bench/reemit_vs_mawk.sh [RUNS]      (default 3; the best run is shown)
#
# JWCX may name the jwcx binary; otherwise the linux preset's is built.
# Wall time suffers from other load on the machine; user+sys CPU time is the
# steadier figure, so both are shown.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}

if ! command -v mawk >/dev/null; then
  apt-get install -y mawk >/dev/null
fi
if [[ -z "${JWCX:-}" ]]; then
  cmake --preset linux >/dev/null
  cmake --build build/linux --target jwcx >/dev/null
  JWCX=build/linux/tools/jwcx/jwcx
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Mixed entities with an attribute change every 50: half lines, then
# circles, arcs, texts, points and three-point solids.
mawk 'BEGIN {
  printf "hk 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\ncn1\r\n"
  for (i = 1; n < 1000000; i++) {
    if (i % 50 == 0) printf "lg%X\r\nly%X\r\nlc%d\r\nlt%d\r\n", i % 16, int(i / 50) % 16, 1 + i % 9, 1 + i % 5
    k = i % 10; x = (i % 1000) * 1.25; y = int(i / 1000) * 0.5; n++
    if (k < 5)       printf "%g %g %g %g\r\n", x, y, x + 10.5, y + 3.25
    else if (k == 5) printf "ci %g %g 2.5\r\n", x, y
    else if (k == 6) printf "ci %g %g 5 0 90 1 0\r\n", x, y
    else if (k == 7) printf "ch %g %g 1 0 \"text %d\r\n", x, y, i
    else if (k == 8) printf "pt %g %g\r\n", x, y
    else             printf "sl %g %g %g %g %g %g\r\n", x, y, x + 1, y, x, y + 1
  } }' > "$work/mixed.txt"

# 100,000 polylines of four lines each, with a circle and a line between
# them; every 40th polyline changes the layer group, which closes it.
mawk 'BEGIN {
  printf "lg0\r\nly0\r\nlc1\r\nlt1\r\n"
  for (p = 1; p <= 100000; p++) {
    if (p % 40 == 0) printf "lg%X\r\n", p % 16
    x = (p % 500) * 2; y = int(p / 500) * 2
    printf "pl\r\n%g %g %g %g\r\n%g %g %g %g\r\n%g %g %g %g\r\n%g %g %g %g\r\n#\r\n", \
      x, y, x + 1, y, x + 1, y, x + 1, y + 1, x + 1, y + 1, x, y + 1, x, y + 1, x, y
    printf "ci %g %g 0.25\r\n%g %g %g %g\r\n", x + 0.5, y + 0.5, x, y, x + 0.5, y + 0.5
  } }' > "$work/polylines.txt"

# best_of LABEL COMMAND...: runs the command RUNS times, prints the best.
best_of() {
  local label=$1 best_wall="" best_cpu="" line wall user sys cpu
  shift
  for ((r = 0; r < runs; r++)); do
    line=$( { TIMEFORMAT='%R %U %S'; time "$@" >/dev/null 2>&1; } 2>&1 )
    read -r wall user sys <<<"$line"
    cpu=$(mawk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
    if [[ -z "$best_wall" ]] || mawk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then best_wall=$wall; fi
    if [[ -z "$best_cpu" ]] || mawk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then best_cpu=$cpu; fi
  done
  printf '%-44s %8s s wall %8s s cpu\n' "$label" "$best_wall" "$best_cpu"
}

printf 'files: mixed.txt %s bytes, polylines.txt %s bytes; best of %s runs\n' \
  "$(wc -c <"$work/mixed.txt")" "$(wc -c <"$work/polylines.txt")" "$runs"
best_of "jwcx reemit mixed.txt (1,000,000 entities)" "$JWCX" reemit "$work/mixed.txt" "$work/a1.txt"
best_of "mawk '{ \$1 = \$1; print }' mixed.txt" sh -c "mawk '{ \$1 = \$1; print }' '$work/mixed.txt' > '$work/m1.txt'"
best_of "jwcx reemit --polylines polylines.txt" "$JWCX" reemit --polylines "$work/polylines.txt" "$work/a2.txt"
best_of "mawk '{ \$1 = \$1; print }' polylines.txt" sh -c "mawk '{ \$1 = \$1; print }' '$work/polylines.txt' > '$work/m2.txt'"
