# shellcheck shell=bash
# The desktop a walk runs in: Xvfb on a free display and openbox, with a home,
# XDG folders and a runtime folder of its own below WORK, so nothing of the
# user's is touched. Sourced by the walk scripts.
#
#   start_x_session WORK || { echo "$x_session_error"; ...; }
#
# Sets DISPLAY, HOME and the XDG variables, and xvfb_pid and wm_pid for the
# caller's clean-up; on failure x_session_error says why.
xvfb_pid=""
wm_pid=""
x_session_error=""

start_x_session() {
  local work=$1 number=90 _
  # A free display: Xvfb refuses one whose lock file exists; another run may
  # take the same number between our look and its start, so a few are tried.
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
  if ! xdpyinfo >/dev/null 2>&1; then
    x_session_error="Xvfb did not start: $(tail -n 1 "$work/xvfb.log")"
    return 1
  fi

  export HOME="$work/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  export XDG_STATE_HOME="$HOME/.local/state" XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 0700 "$XDG_RUNTIME_DIR"
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  # The window manager is there once it has claimed the screen.
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  x_session_error="openbox did not start: $(tail -n 1 "$work/openbox.log")"
  return 1
}
