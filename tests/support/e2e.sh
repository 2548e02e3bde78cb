# Shared by the end-to-end case scripts in bash (sourced): a fresh work
# folder, running a program, and the checks they all make.

# begin_case CASE WORKDIR: sets case_ and work, and starts in an empty WORKDIR.
begin_case() {
  set -uo pipefail
  case_=$1
  work=$2
  rm -rf "$work" && mkdir -p "$work"
  cd "$work" || exit 1
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# skip REASON: this case cannot run on this machine (exit 77).
skip() {
  echo "SKIP: $*" >&2
  exit 77
}

# run NAME CMD...: runs a program, keeping its status in rc and its output in
# $work/NAME.out and $work/NAME.err; a program killed by a signal fails.
run() {
  local name=$1
  shift
  "$@" >"$work/$name.out" 2>"$work/$name.err"
  rc=$?
  if ((rc > 128)) && ((rc != 255)); then
    cat "$work/$name.err" >&2
    fail "$name was killed by signal $((rc - 128))"
  fi
}

expect_rc() {
  [ "$rc" = "$1" ] || { cat "$work/$2.err" >&2; fail "$2: exit status $rc, expected $1"; }
}

expect_err() {
  grep -q -- "$2" "$work/$1.err" || { cat "$work/$1.err" >&2; fail "$1: no message matching '$2'"; }
}

same_file() {
  cmp -s "$1" "$2" || fail "$1 differs from $2"
}

# no_temporaries [DIR...]: no temporary file of an interrupted replacement
# stays behind in the folders (the current one by default).
no_temporaries() {
  local left
  left=$(find "${@:-.}" -maxdepth 1 -name '.jwtmp.*' 2>/dev/null)
  [ -z "$left" ] || fail "temporary files left behind: $left"
}
