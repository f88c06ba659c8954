#!/usr/bin/env bash
# Reads the real program on the sample library as a screen reader does: under
# Xvfb with a window manager (openbox) and a D-Bus session of its own in which
# the AT-SPI registry runs, scripts/walk-accessibility.py drives it through
# the keyboard and reads it back through AT-SPI. Home, settings and runtime
# folders are its own, so nothing of the user's is touched.
#
#   bash scripts/walk-accessibility.sh BUILD_DIR
#
# Prints "ok: accessibility STEP" or "FAILED: accessibility STEP (reason)" per
# step; exits non-zero when a step failed or the walk could not run.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:?build folder}" && pwd)

fail() {
  echo "FAILED: accessibility $1"
  exit 1
}

[ -x "$build/bin/folianto" ] || fail "walk ($build/bin/folianto is missing)"
[ -f "$build/samples/DeutschEnglisch/Data/Text.dki" ] || fail "walk (the sample library is missing in $build/samples)"
for tool in Xvfb openbox xdotool xdpyinfo xprop dbus-run-session; do
  command -v "$tool" >/dev/null || fail "walk ($tool is not installed)"
done
# Debian's Python, which the python3-pyatspi package is installed for (not one earlier on PATH).
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || fail "walk (python3-pyatspi is not installed)"

work=$(mktemp -d /tmp/folianto-a11y.XXXXXX)
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A free display: Xvfb refuses one whose lock file exists; another run may
# take the same number between our look and its start, so a few are tried.
number=120
for _ in 1 2 3 4 5; do
  while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do
    number=$((number + 1))
  done
  export DISPLAY=":$number"
  Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 200); do
    xdpyinfo >/dev/null 2>&1 && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  xdpyinfo >/dev/null 2>&1 && break
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  number=$((number + 1))
done
xdpyinfo >/dev/null 2>&1 || fail "walk (Xvfb did not start: $(tail -n 1 "$work/xvfb.log"))"

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_STATE_HOME="$HOME/.local/state" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 0700 "$XDG_RUNTIME_DIR"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "walk (openbox did not start)"

unset FOLIANTO_SCREENSHOTS FOLIANTO_CONFIG
export FOLIANTO_WALK_WORK="$work"
# The session bus starts the accessibility bus and its registry on demand;
# their chatter goes to a log that is shown only when the walk fails.
setsid timeout -k 5 300 dbus-run-session -- "$python" scripts/walk-accessibility.py "$build" </dev/null \
  >"$work/walk.out" 2>"$work/walk.err"
status=$?
cat "$work/walk.out"
if [ "$status" -ne 0 ]; then
  if [ "$status" -eq 124 ]; then
    echo "FAILED: accessibility walk (timed out)"
  elif ! grep -q '^FAILED:' "$work/walk.out"; then
    echo "FAILED: accessibility walk (exit status $status)"
  fi
  grep -v 'dbus-daemon' "$work/walk.err" | tail -n 12 | sed 's/^/    /'
fi
exit "$status"
