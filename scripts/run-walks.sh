#!/usr/bin/env bash
# Runs every walk of the windows on the sample library, as a user would meet
# them: under Xvfb with a window manager (openbox: focus and Esc behave only
# with one), each walk in a process of its own, with a home, settings, state
# and runtime folder of its own, so nothing of the user's is touched and a
# second run starts clean.
#
#   bash scripts/run-walks.sh BUILD_DIR [FILTER]
#
# Prints "ok: walk NAME" or "FAILED: walk NAME (reason)" per walk; a walk that
# skips (it could not run) counts as failed. Ends with a line
# "walks: N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:?build folder}" && pwd)
filter=${2:-'*Walk.*'}
tests="$build/bin/test_windows"
samples="$build/samples"
passed=0
failed=0

report_failure() {
  echo "FAILED: walk $1 ($2)"
  failed=$((failed + 1))
}

finish() {
  echo "walks: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

if [ ! -x "$tests" ]; then
  report_failure all "$tests is missing"
  finish
fi
if [ ! -f "$samples/DeutschEnglisch/Data/Text.dki" ]; then
  report_failure all "the sample library is missing in $samples"
  finish
fi
for tool in Xvfb openbox xdotool; do
  if ! command -v "$tool" >/dev/null; then
    report_failure all "$tool is not installed"
    finish
  fi
done

# shellcheck source=scripts/x-session.sh
source scripts/x-session.sh
work=$(mktemp -d /tmp/folianto-walks.XXXXXX)
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Everything the programs write goes below the work folder.
if ! start_x_session "$work"; then
  report_failure all "$x_session_error"
  finish
fi

export QT_QPA_PLATFORM=xcb
export FOLIANTO_SAMPLE_LIBRARY="$samples"
unset FOLIANTO_SCREENSHOTS FOLIANTO_CONFIG

# The walks, one "Suite.Name" per line.
mapfile -t walks < <("$tests" --gtest_list_tests --gtest_filter="$filter" \
  | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
if [ "${#walks[@]}" -eq 0 ]; then
  report_failure all "no walk matches $filter"
  finish
fi

for walk in "${walks[@]}"; do
  log="$work/$walk.log"
  # Its own session: whatever the walk starts and leaves behind is found.
  setsid timeout -k 5 600 "$tests" --gtest_filter="$walk" >"$log" 2>&1 </dev/null &
  pid=$!
  wait "$pid"
  status=$?
  left=$(pgrep -s "$pid" 2>/dev/null | tr '\n' ' ')
  if [ -n "$left" ]; then
    pkill -KILL -s "$pid" 2>/dev/null
  fi
  if [ "$status" -ne 0 ]; then
    report_failure "$walk" "exit status $status"
    grep -E 'Failure|error|Expected|Which is|Value of|Actual' "$log" | head -n 12 | sed 's/^/    /'
  elif grep -q '^\[  SKIPPED \]' "$log"; then
    report_failure "$walk" "skipped: $(grep -m1 -A1 'Skipped$' "$log" | tail -n 1 | sed 's/^ *//')"
  elif [ -n "$left" ]; then
    report_failure "$walk" "left processes running: $left"
  else
    echo "ok: walk $walk"
    passed=$((passed + 1))
  fi
done
finish
