# Timing helpers for the bench scripts; run and median use $work, the
# sourcing script's scratch folder. mawk and GNU time are installed if missing.

for tool in mawk /usr/bin/time; do
  if ! command -v "$tool" >/dev/null; then
    apt-get install -y mawk time >/dev/null
  fi
done

# run NAME COMMAND...: one timed run, appending "wall cpu peak_kb" to NAME.
run() {
  local name=$1
  shift
  /usr/bin/time -v -o "$work/time" "$@" >/dev/null
  mawk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, t, ":"); wall = 0; for (i = 1; i <= n; i++) wall = wall * 60 + t[i] }
    /User time/ { user = $2 } /System time/ { sys = $2 } /Maximum resident/ { kb = $2 }
    END { printf "%.3f %.3f %d\n", wall, user + sys, kb }' "$work/time" >>"$work/$name"
}

# median NAME COLUMN
median() {
  sort -n -k "$2" "$work/$1" | mawk -v c="$2" '{ v[NR] = $c } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
