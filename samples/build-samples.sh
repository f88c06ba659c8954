#!/usr/bin/env bash
# Builds the sample library from Debian packages into a library folder
# (default: build/samples), one volume folder per sample:
#   Zitatensammlung  from fortunes-de  (/usr/share/games/fortunes/de/zitate)
#   DeutschEnglisch  from trans-de-en  (/usr/share/trans/de-en)
#   Gedenktage       from calendar     (/usr/share/calendar)
#   Bildersammlung   from mate-backgrounds (/usr/share/mate-background-properties)
# The folder names are the catalogue codes of data/catalogue.json (volumes 101,
# 102, 106 and 119). A volume is rebuilt only when its source or folianto-build is newer
# than the finished volume. Nothing here is committed: the texts are the
# packages' own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${FOLIANTO_BIN:-$root/build/bin}"
library="${1:-$root/build/samples}"
work="$library/.quellen"
mkdir -p "$library" "$work"

build_sample() { # folder converter-option input
  local folder="$1" option="$2" input="$3"
  local stamp="$library/$folder/Data/Tessaro.txt"
  if [ ! -r "$input" ]; then
    echo "samples: $input fehlt (Paket nicht installiert? bash scripts/setup.sh)" >&2
    return 1
  fi
  if [ -f "$stamp" ] && [ "$stamp" -nt "$input" ] && [ "$stamp" -nt "$bin/folianto-build" ]; then
    return 0
  fi
  echo "samples: baue $folder aus $input" >&2
  local start=$SECONDS
  "$bin/folianto-build" "$option" "$input" "$work/$folder.fvs"
  rm -rf "${library:?}/$folder"
  "$bin/folianto-build" "$work/$folder.fvs" "$library/$folder" 2> "$work/$folder.log" || {
    cat "$work/$folder.log" >&2
    return 1
  }
  echo "samples: $folder fertig in $((SECONDS - start)) s, $(du -sh "$library/$folder" | cut -f1)" >&2
}

build_sample Zitatensammlung --zitate /usr/share/games/fortunes/de/zitate
build_sample DeutschEnglisch --woerterbuch /usr/share/trans/de-en
build_sample Gedenktage --kalender /usr/share/calendar
build_sample Bildersammlung --hintergruende /usr/share/mate-background-properties
