#!/usr/bin/env bash
# The program as a user meets it after installing the package: unpacks the
# Debian package into a temporary root, starts the installed program through
# its menu entry (gtk-launch, as the desktop does) with a passage file of the
# sample quotations, then a second time with a passage file of the dictionary,
# which the running program takes over. Screenshots under Xvfb go to
# docs/images/ (or the folder given). Needs the built package (cpack, see
# scripts/check-package.sh) and the sample library (bash samples/build-samples.sh).
#   DISPLAY_NUMBER=77 bash scripts/walk-desktop-entry.sh [IMAGES]
set -euo pipefail
cd "$(dirname "$0")/.."
images="$(realpath -m "${1:-docs/images}")"
number="${DISPLAY_NUMBER:-77}"
library="$PWD/build/samples"
deb=$(ls build/package/folianto_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "walk: build/package/folianto_*.deb fehlt (bash scripts/check-package.sh)" >&2; exit 1; }
[ -d "$library/Zitatensammlung" ] || { echo "walk: $library fehlt (bash samples/build-samples.sh)" >&2; exit 1; }
mkdir -p "$images"

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

root="$work/root"
dpkg-deb -x "$deb" "$root"
# The installed files, found as the desktop finds them: the menu entry through
# XDG_DATA_DIRS, the program through PATH.
export XDG_DATA_DIRS="$root/usr/share:/usr/share" PATH="$root/usr/bin:$PATH"
export XDG_RUNTIME_DIR="$work/run" HOME="$work/home"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"

export DISPLAY=":$number"
if ! xdpyinfo >/dev/null 2>&1; then
  Xvfb "$DISPLAY" -screen 0 1600x1000x24 >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
fi
cat > "$work/Tessaro4.conf" <<CONF
[Global]
HDPath=$library/
NotesPath=$work/Notizen/
MarkerPath=$work/Stellen/
ThemesPath=$work/Themen/
AuswahlPath=$work/Auswahlen/
CONF
export FOLIANTO_CONFIG="$work/Tessaro4.conf" QT_QPA_PLATFORM=xcb

# Passage files as a user keeps them: marks made with the installed folianto-cli.
mkdir -p "$work/Stellen"
quotes="$work/Stellen/Lieblingszitate.tq101"
words="$work/Stellen/Vokabeln.tq102"
folianto-cli mark "$library/Zitatensammlung" 2 1 40 gelb "$quotes" >/dev/null
folianto-cli mark "$library/Zitatensammlung" 2 50 80 "grün" "$quotes" >/dev/null
folianto-cli mark "$library/DeutschEnglisch" 5 1 30 blau "$words" >/dev/null

# Waits until a window whose title contains the text is shown; prints its id.
wait_window() {
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.2
  done
  echo "walk: kein Fenster \"$1\"" >&2
  return 1
}

gtk-launch de.quillon.folianto "$quotes"
library_window=$(wait_window "Bibliotheksverwaltung")
app_pid=$(xdotool getwindowpid "$library_window")
volume_window=$(wait_window "Zitatensammlung")
xdotool windowsize "$volume_window" 1280 900 windowmove "$volume_window" 200 60
sleep 1.5
import -window root "$images/desktop-entry-passages.png"

# A second start from the menu with the dictionary's file: the running program opens it.
gtk-launch de.quillon.folianto "$words"
dictionary_window=$(wait_window "DeutschEnglisch")
xdotool windowsize "$dictionary_window" 1280 900 windowmove "$dictionary_window" 300 90
sleep 1.5
import -window root "$images/desktop-entry-second-start.png"
[ "$(xdotool getwindowpid "$dictionary_window")" = "$app_pid" ] || { echo "walk: zweites Programm" >&2; exit 1; }
echo "walk: $images/desktop-entry-passages.png, $images/desktop-entry-second-start.png"
