#!/usr/bin/env bash
# Loading an exchange file of one million entity lines (bench/gen_exchange)
# with `jwcx stat` as a whole process, against mawk '{ $1 = $1; print }' on
# the same file, in the same run; once as UTF-8 with its mark and once as
# CP932. Prints wall and CPU (user + sys) time of each, the ratio mawk/jwcx
# (goal: at least 3), and jwcx's peak memory against the file's size plus
# 1.5 times the bytes of the stored records (as jwcx stat reports them).
# A third row runs jwcx with glibc's heap on transparent huge pages, which
# shows how much of the load is the first touch of the store's memory.
#
#   bench/reader_vs_mawk.sh [RUNS]      (default 3; the best run is shown)
#
# BUILD names a build folder that has jwcx and gen_exchange; otherwise the
# linux preset's is built. Wall time suffers from other load on the machine,
# CPU time less so: both are shown.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}

for tool in mawk /usr/bin/time; do
  if ! command -v "$tool" >/dev/null; then
    apt-get install -y mawk time >/dev/null
  fi
done
if [[ -z "${BUILD:-}" ]]; then
  cmake --preset linux >/dev/null
  BUILD=build/linux
fi
cmake --build "$BUILD" --target jwcx gen_exchange >/dev/null
jwcx=$BUILD/tools/jwcx/jwcx

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$BUILD/bench/gen_exchange" "$work/utf8.txt"
"$BUILD/bench/gen_exchange" "$work/cp932.txt" --cp932

# measure VAR COMMAND...: the best wall time, CPU time and peak memory (KB)
# of RUNS runs, each the best on its own, into VAR_wall, VAR_cpu, VAR_kb.
measure() {
  local var=$1 r wall user sys kb cpu bw="" bc="" bk=""
  shift
  for ((r = 0; r < runs; r++)); do
    /usr/bin/time -o "$work/time" -f '%e %U %S %M' "$@" >/dev/null
    read -r wall user sys kb <"$work/time"
    cpu=$(mawk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
    if [[ -z "$bw" ]] || mawk -v a="$wall" -v b="$bw" 'BEGIN { exit !(a < b) }'; then bw=$wall; fi
    if [[ -z "$bc" ]] || mawk -v a="$cpu" -v b="$bc" 'BEGIN { exit !(a < b) }'; then bc=$cpu; fi
    if [[ -z "$bk" ]] || ((kb < bk)); then bk=$kb; fi
  done
  printf -v "${var}_wall" '%s' "$bw"
  printf -v "${var}_cpu" '%s' "$bc"
  printf -v "${var}_kb" '%s' "$bk"
}

for name in utf8 cp932; do
  file=$work/$name.txt
  "$jwcx" stat "$file" >"$work/stat"
  bytes=$(wc -c <"$file")
  lines=$(mawk '$1 == "lines:" { print $2 }' "$work/stat")
  entities=$(mawk '$1 == "EntN:" { print $2 }' "$work/stat")
  store=$(mawk '$1 == "store:" { print $2 }' "$work/stat")
  measure jwcx "$jwcx" stat "$file"
  measure awk mawk '{ $1 = $1; print }' "$file"
  # The same load with glibc's heap on transparent huge pages: how much of
  # jwcx's time is the first touch of the store's fresh memory.
  measure huge env GLIBC_TUNABLES=glibc.malloc.hugetlb=1 "$jwcx" stat "$file"
  printf '\n%s: %s bytes, %s lines, %s entities; best of %s runs\n' "$name.txt" "$bytes" "$lines" "$entities" "$runs"
  printf '  %-32s %8s %8s\n' "" "wall s" "cpu s"
  printf '  %-32s %8s %8s\n' "jwcx stat" "$jwcx_wall" "$jwcx_cpu"
  printf '  %-32s %8s %8s\n' "mawk '{ \$1 = \$1; print }'" "$awk_wall" "$awk_cpu"
  printf '  %-32s %8s %8s\n' "jwcx stat, heap on huge pages" "$huge_wall" "$huge_cpu"
  mawk -v aw="$awk_wall" -v jw="$jwcx_wall" -v ac="$awk_cpu" -v jc="$jwcx_cpu" \
    'BEGIN { printf "  %-32s %7.2fx %7.2fx   (goal: 3x)\n", "mawk / jwcx", aw / jw, (jc > 0 ? ac / jc : 0) }'
  mawk -v kb="$jwcx_kb" -v b="$bytes" -v s="$store" 'BEGIN {
    goal = (b + 1.5 * s) / 1024
    printf "  peak memory %d KB; goal file + 1.5 x store = (%d + 1.5 x %d) / 1024 = %d KB: %s\n", \
      kb, b, s, goal, (kb <= goal ? "met" : "missed") }'
done
