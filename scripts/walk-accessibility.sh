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

# shellcheck source=scripts/x-session.sh
source scripts/x-session.sh
work=$(mktemp -d /tmp/folianto-a11y.XXXXXX)
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_x_session "$work" || fail "walk ($x_session_error)"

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
