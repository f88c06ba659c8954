#!/usr/bin/env bash
# The fault suite: what the programs do to the user's files and the library when
# the machine misbehaves (a full disk, a read-only file or folder, a damaged file,
# a special file, a kill in the middle of a save or an install).
#
# Every case ends in one of two sound outcomes: the operation reports failure and
# everything it touched is unchanged (checksums before and after), or it reports
# success and nothing is lost. Anything else is a failure of the case.
#
#   bash tests/faults/run.sh BUILD_DIR [CASE_PATTERN]
#
# Prints "ok: fault <case>", "FAILED: fault <case> (<reason>)" and, for a case that
# needs root and does not have it, "skip: fault <case> (<reason>)"; the test command
# counts the first two. Cases live in tests/faults/cases-*.sh, each registering
# itself with fault_case.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
pattern=${2:-}
export CLI="$build/bin/folianto-cli"
export BUILDER="$build/bin/folianto-build"
export FAULT_FIXTURES="$here/fixtures"
export QT_QPA_PLATFORM=offscreen
# No prompt of a program may wait for an answer here.
exec </dev/null

# shellcheck source=tests/faults/lib.sh
source "$here/lib.sh"

declare -a case_names=() case_funcs=() case_needs=()
# fault_case NAME FUNCTION [root]: registers a case; "root" marks one that mounts
# a small file system or uses strace to kill at a system call.
fault_case() {
  case_names+=("$1"); case_funcs+=("$2"); case_needs+=("${3:-}")
}

for f in "$here"/cases-*.sh; do
  # shellcheck source=/dev/null
  source "$f"
done

scratch_root=$(mktemp -d /tmp/folianto-faults.XXXXXX)
cleanup_all() { fault_unmount_all; rm -rf "$scratch_root"; }
trap cleanup_all EXIT

is_root=0
[ "$(id -u)" -eq 0 ] && is_root=1
passed=0 failed=0 skipped=0
for i in "${!case_names[@]}"; do
  name=${case_names[$i]}
  [ -n "$pattern" ] && [[ $name != *$pattern* ]] && continue
  if [ "${case_needs[$i]}" = root ] && [ "$is_root" -ne 1 ]; then
    echo "skip: fault $name (needs root for a small file system or strace)"
    skipped=$((skipped + 1))
    continue
  fi
  export W="$scratch_root/$i"
  mkdir -p "$W"
  reason_file="$W.reason"
  : >"$reason_file"
  export FAULT_REASON_FILE="$reason_file"
  if ( cd "$W" && "${case_funcs[$i]}" ) >"$W.log" 2>&1; then
    echo "ok: fault $name"
    passed=$((passed + 1))
  else
    reason=$(tail -n 1 "$reason_file")
    echo "FAILED: fault $name (${reason:-see log})"
    sed 's/^/    /' "$W.log" | tail -n 20
    failed=$((failed + 1))
  fi
  fault_unmount_all
done
echo "fault suite: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
