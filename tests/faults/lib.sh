# shellcheck shell=bash
# Helpers of the fault suite (sourced by run.sh).

# fail REASON: records why a case failed and ends it.
fail() {
  echo "$*" >>"$FAULT_REASON_FILE"
  echo "fail: $*" >&2
  exit 1
}

# tree_sum DIR: one checksum over the names, kinds, modes and contents of
# everything below DIR (links by their target), so that "unchanged" is exact.
tree_sum() {
  local dir=$1
  [ -e "$dir" ] || { echo "missing"; return; }
  (
    cd "$dir" || exit 1
    find . -mindepth 1 -printf '%y %m %p -> %l\n' | LC_ALL=C sort
    find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum
  ) | sha256sum | cut -d' ' -f1
}

# small_fs KB: mounts a tmpfs of KB kilobytes and prints its folder. Called in
# a command substitution (a subshell), so the mounts are found again by name.
small_fs() {
  local dir
  dir=$(mktemp -d /tmp/folianto-fault-fs.XXXXXX)
  mount -t tmpfs -o "size=${1}k" tmpfs "$dir" || fail "cannot mount a tmpfs"
  echo "$dir"
}
fault_unmount_all() {
  local d
  for d in $(awk '$2 ~ /^\/tmp\/folianto-fault-fs\./ { print $2 }' /proc/mounts); do
    umount -l "$d" 2>/dev/null
    rmdir "$d" 2>/dev/null
  done
}

# fill_until_free DIR KB: fills the file system of DIR until about KB kilobytes
# stay free.
fill_until_free() {
  local dir=$1 keep=$2 avail
  avail=$(df -k --output=avail "$dir" | tail -n 1 | tr -d ' ')
  if [ "$avail" -gt "$keep" ]; then
    dd if=/dev/zero of="$dir/.filler" bs=1k count=$((avail - keep)) status=none 2>/dev/null
  fi
  sync
}

# kill_at NTH SYSCALL CMD...: runs CMD and kills it (SIGKILL) when it makes
# the NTH call of SYSCALL; prints nothing of strace.
kill_at() {
  local nth=$1 call=$2
  shift 2
  strace -f -qq -o /dev/null -e trace="$call" -e inject="$call:signal=KILL:when=$nth" "$@"
}

# count_calls SYSCALL CMD...: how many calls of SYSCALL CMD makes.
count_calls() {
  local call=$1
  shift
  calls_made "$call" "$@" | grep -c .
}

# calls_made SYSCALLS CMD...: the calls of the comma-separated SYSCALLS that
# CMD makes, in order, one "NAME NTH" line each (NTH counts that name's calls),
# ready for kill_at.
calls_made() {
  local calls=$1
  shift
  local log
  log=$(mktemp)
  strace -f -qq -o "$log" -e trace="$calls" "$@" >/dev/null 2>&1
  grep -oE "^[0-9]+ +(${calls//,/|})\(" "$log" | awk '{ sub(/\(/, "", $2); n[$2]++; print $2, n[$2] }'
  rm -f "$log"
}

# expect_unchanged_on_failure DIR CMD...: CMD must fail (non-zero exit) and leave
# DIR exactly as it was.
expect_unchanged_on_failure() {
  local dir=$1
  shift
  local before after
  before=$(tree_sum "$dir")
  if "$@"; then fail "reported success: $*"; fi
  after=$(tree_sum "$dir")
  [ "$before" = "$after" ] || fail "changed although it failed: $dir"
}
