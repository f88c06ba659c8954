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

work=$(mktemp -d /tmp/folianto-walks.XXXXXX)
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A free display: Xvfb refuses one whose lock file exists.
number=90
while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do
  number=$((number + 1))
done
export DISPLAY=":$number"
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  xdpyinfo >/dev/null 2>&1 && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if ! xdpyinfo >/dev/null 2>&1; then
  report_failure all "Xvfb did not start on $DISPLAY: $(tail -n 1 "$work/xvfb.log")"
  finish
fi

# Everything the programs write goes below the work folder.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_STATE_HOME="$HOME/.local/state" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 0700 "$XDG_RUNTIME_DIR"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is there once it has claimed the screen.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  report_failure all "openbox did not start: $(tail -n 1 "$work/openbox.log")"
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
