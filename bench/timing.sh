# Timing helpers for the bench scripts; run and median use $work, the
# sourcing script's scratch folder. mawk is installed if missing.

if ! command -v mawk >/dev/null; then
  apt-get install -y mawk >/dev/null
fi

# setup TARGET...: builds the targets in BUILD (the linux preset's folder
# unless BUILD names one), sets jwcx to its jwcx and work to a scratch folder
# that goes when the script ends.
setup() {
  if [[ -z "${BUILD:-}" ]]; then
    cmake --preset linux >/dev/null
    BUILD=build/linux
  fi
  cmake --build "$BUILD" --target timed "$@" >/dev/null
  jwcx=$BUILD/tools/jwcx/jwcx
  timed=$BUILD/bench/timed
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# run NAME COMMAND...: one timed run (bench/timed), appending
# "wall cpu peak_kb" to NAME.
run() {
  local name=$1
  shift
  "$timed" "$work/$name" "$@"
}

# median NAME COLUMN
median() {
  sort -n -k "$2" "$work/$1" | mawk -v c="$2" '{ v[NR] = $c } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# spread NAME COLUMN: "min median max" of one column of NAME's runs.
spread() {
  sort -n -k "$2" "$work/$1" | mawk -v c="$2" '{ v[NR] = $c }
    END { printf "%s %s %s\n", v[1], (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[NR] }'
}

# ratios TOP BOTTOM: "min median max" of TOP's wall time over BOTTOM's, run by
# run (the two ran in turn, so each pair saw the same machine).
ratios() {
  paste -d' ' "$work/$1" "$work/$2" | mawk '{ r[NR] = ($4 > 0 ? $1 / $4 : 0) }
    END { n = NR; for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (r[j] < r[i]) { t = r[i]; r[i] = r[j]; r[j] = t }
          printf "%.2f %.2f %.2f\n", r[1], (n % 2 ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2), r[n] }'
}

# machine: what the figures were measured on.
machine() {
  printf 'cpu: %s, %s cores; load average %s; %s\n' "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)" \
    "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)" "$(mawk -W version 2>&1 | head -1)"
}

# row LABEL NAME: min, median and max wall time and the median CPU time and peak.
row() {
  local w
  w=$(spread "$2" 1)
  printf '  %-34s %s  cpu %5.3f s  peak %s KB\n' "$1" "$(printf '%6.3f %6.3f %6.3f' $w)" "$(median "$2" 2)" "$(median "$2" 3)"
}

# ratio LABEL TOP BOTTOM GOAL: the paired ratios of wall time.
ratio() {
  printf '  %-34s %s   (goal: %s)\n' "$1" "$(printf '%5.2fx %5.2fx %5.2fx' $(ratios "$2" "$3"))" "$4"
}
