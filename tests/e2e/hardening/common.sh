# Shared by fault.sh and hostile.sh: tiny disks, other users, devices.
# Environment: T638, JWCX, TOOL (harden_tool), HOST (a sample exchange file).

. "$(dirname "${BASH_SOURCE[0]}")/../../support/e2e.sh"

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
