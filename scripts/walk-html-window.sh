#!/usr/bin/env bash
# A walk through the sample library's HTML page under Xvfb, for the manual's
# screenshots: the quotations volume on its page with the chart (picture at
# the normal size), the HTML window of "Über diese Sammlung", its source view,
# the find dialog with a found word, the register link leading to the author's
# page and the question before the web link. Needs build/bin/folianto, the
# sample library (bash samples/build-samples.sh) and xdotool and imagemagick.
#   bash scripts/walk-html-window.sh DISPLAYNUMBER OUTFOLDER
# Positions are those of the program's default window placement on a
# 1600 x 1000 screen without a window manager.
set -euo pipefail
cd "$(dirname "$0")/.."
display=":${1:?Anzeige-Nummer fehlt}"
out="${2:?Ausgabeordner fehlt}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'kill "$app" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
xvfb=$!
sleep 2
export DISPLAY="$display" QT_QPA_PLATFORM=xcb
cat > "$work/Tessaro4.conf" <<CONF
[Global]
HDPath=$PWD/build/samples/
NotesPath=$work/Notizen/
MarkerPath=$work/Stellen/
ThemesPath=$work/Themen/
AuswahlPath=$work/Auswahlen/
CONF
FOLIANTO_CONFIG="$work/Tessaro4.conf" build/bin/folianto >"$work/app.log" 2>&1 &
app=$!
sleep 4

window() { xdotool search --name "$1" | head -1; }
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }

click 164 443 3                       # the cover of "Deutsche Zitate"
volume=$(window "Deutsche Zitate")
click 279 202 2                       # contents entry "Über diese Sammlung": page 2 with the chart
import -window "$volume" "$out/reading-page-picture.png"
click 847 635 2                       # the link "Über diese Sammlung" on the page
html=$(window "^Über diese Sammlung")
import -window "$html" "$out/html-window.png"
click 900 800 0.5                     # focus the HTML window below the text
xdotool key ctrl+q; sleep 1
import -window "$html" "$out/html-window-source.png"
xdotool key ctrl+q; sleep 0.5
xdotool key ctrl+Home; sleep 0.3
xdotool key ctrl+f; sleep 1
xdotool type --delay 50 "Goethe"; sleep 0.5
import -window root -crop 1200x750+200+125 "$out/html-window-find.png"
xdotool key Return; sleep 1
import -window "$html" "$out/html-window-found.png"
click 413 637 2                       # the register link "Goethe": the volume window shows his page
import -window root -crop 1400x830+50+50 "$out/html-window-register.png"
click 951 192 1.5                     # the web link "fortunes-de": the question first
import -window root -crop 1200x750+200+125 "$out/html-window-weblink.png"
xdotool key Escape; sleep 0.5         # "Nein"
click 900 800 0.5
xdotool key Escape; sleep 1           # Esc closes the HTML window
if xdotool search --name "^Über diese Sammlung" >/dev/null; then
  echo "Das HTML-Fenster ist noch offen." >&2
  exit 1
fi
echo "Walk fertig: $out"
