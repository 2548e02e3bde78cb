# Shared by fault.sh and hostile.sh: failing, checking files, tiny disks.
# Environment: T638, JWCX, TOOL (harden_tool), HOST (a sample exchange file).

fail() {
  echo "FAIL: $*" >&2
  exit 1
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

# No temporary file of an interrupted replacement may stay behind.
no_temporaries() {
  local left
  left=$(find "$@" -maxdepth 1 -name '.jwtmp.*' 2>/dev/null)
  [ -z "$left" ] || fail "temporary files left behind: $left"
}

# mount_tiny DIR: a 64 KiB tmpfs at DIR, unmounted on exit; exit 77 (skipped)
# when this machine does not allow mounting.
mount_tiny() {
  mkdir -p "$1"
  if ! mount -t tmpfs -o size=64k tmpfs "$1" 2>"$work/mount.err"; then
    echo "SKIP: cannot mount a tmpfs here ($(cat "$work/mount.err")); full-disk cases need root" >&2
    exit 77
  fi
  tiny=$1
  trap 'umount "$tiny"' EXIT
}

# fill DIR: leaves no free byte on the file system of DIR.
fill() {
  cat /dev/zero >>"$1/.filler" 2>/dev/null
  [ "$(stat -f -c %a "$1")" = 0 ] || fail "could not fill $1"
}
