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

# skip REASON: this case cannot run on this machine (exit 77).
skip() {
  echo "SKIP: $*" >&2
  exit 77
}

# as_nobody CMD...: runs CMD as the user nobody; the probe below says first
# whether this machine allows it and nobody can reach the programs and $work.
as_nobody() {
  setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
}
need_nobody() {
  command -v setpriv >/dev/null || skip "no setpriv to run as another user"
  as_nobody test -x "$JWCX" -a -x "$T638" -a -x "$work" 2>/dev/null ||
    skip "cannot run the programs as the user nobody here (not root, or the build folder is closed to others)"
}

# make_device NAME MINOR: a character device of the kernel's memory driver
# (3 null: takes every write; 7 full: refuses every write with "no space").
make_device() {
  mknod "$1" c 1 "$2" 2>"$work/mknod.err" || skip "mknod is not allowed here ($(cat "$work/mknod.err"))"
}
