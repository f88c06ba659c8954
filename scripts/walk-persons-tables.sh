#!/usr/bin/env bash
# Walks the persons panel of the library window and the tables panel of the
# volume "Personen und Gedenktage" on the sample library, in the real program
# under Xvfb, driven by xdotool; the screenshots go to docs/images/ (or the
# folder given). Needs build/bin/folianto and the sample library
# (bash samples/build-samples.sh).
#   DISPLAY_NUMBER=94 bash scripts/walk-persons-tables.sh [IMAGES]
set -euo pipefail
cd "$(dirname "$0")/.."
images="${1:-docs/images}"
number="${DISPLAY_NUMBER:-94}"
library="$PWD/build/samples"
[ -d "$library/Gedenktage" ] || { echo "walk: $library/Gedenktage fehlt (bash samples/build-samples.sh)" >&2; exit 1; }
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
build/bin/folianto >"$work/folianto.log" 2>&1 &
app_pid=$!

wait_window() { # name -> window id
  for _ in $(seq 50); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  echo "walk: Fenster \"$1\" erscheint nicht" >&2
  return 1
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }
double_click() { xdotool mousemove --window "$1" "$2" "$3" click --repeat 2 --delay 80 1; sleep 1.5; }
type_into() { # window x y text: replaces the field's text
  click "$1" "$2" "$3"
  xdotool key ctrl+a BackSpace
  [ -n "$4" ] && xdotool type --delay 20 "$4"
  true
}
shot() { # name [full]: the program's windows as they lie on the screen
  sleep 0.6
  if [ "${2:-}" = full ]; then
    import -window root "$images/$1.png"
  else
    import -window root -crop 1500x900+50+50 +repage "$images/$1.png"
  fi
  echo "walk: $images/$1.png" >&2
}

lib=$(wait_window "Bibliotheksverwaltung")
sleep 1
# The persons panel; positions are those of the window's fields at 1500 x 900.
click "$lib" 48 133
name=(630 64); gebort=(630 120); gebvon=(463 148); gebbis=(797 148); search=(230 288)

type_into "$lib" "${name[@]}" "BACH"
click "$lib" "${search[@]}"
sleep 1.5 # the first search loads the persons
shot persons-name

type_into "$lib" "${name[@]}" ""
type_into "$lib" "${gebort[@]}" "leipzig"
click "$lib" "${search[@]}"
shot persons-place

type_into "$lib" "${gebort[@]}" ""
type_into "$lib" "${gebvon[@]}" "1750"
type_into "$lib" "${gebbis[@]}" "1760"
click "$lib" "${search[@]}"
shot persons-dates

# A double click on Mozart's row opens the volume at his page.
type_into "$lib" "${gebvon[@]}" ""
type_into "$lib" "${gebbis[@]}" ""
type_into "$lib" "${name[@]}" "mozart"
click "$lib" "${search[@]}"
double_click "$lib" 300 458
vol=$(wait_window "Gedenktage:")
sleep 1
shot persons-open-page

# The tables panel; rows show their pages.
click "$vol" 44 139
type_into "$vol" 218 91 "schubert"
shot tables-personen

click "$vol" 222 62   # "Chronik"
type_into "$vol" 218 91 "1749"
shot tables-chronik

# From the page of 23 March back to the month's first page, whose link
# opens the month's table in the table window.
click "$vol" 1100 790
for _ in $(seq 7); do xdotool key Prior; sleep 0.3; done
click "$vol" 1079 144
wait_window "Gedenktage im" >/dev/null
shot table-window full
