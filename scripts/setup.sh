#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent and non-interactive:
# the package lists are refreshed only when something is missing.
# (openssl makes the certificate of the tests' local HTTPS server;
# ca-certificates holds the roots the update check trusts; desktop-file-utils,
# appstream, man-db and libxml2-utils check the installed package's files (file: CPack),
# librsvg2-bin renders the icon, libgtk-3-bin's gtk-launch starts the menu entry;
# poppler-utils reads printed PDF files back in the printing tests;
# libqt6svg6 draws the tool bar's icons;
# strace kills the programs at chosen system calls in the fault suite;
# openbox, xdotool and x11-utils run the walks of the windows under Xvfb;
# dbus, at-spi2-core and python3-pyatspi let the accessibility walk read the
# program as a screen reader does.)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-image-formats-plugins qt6-translations-l10n libqt6svg6 libgl-dev
  libzip-dev
  wngerman fortunes-de trans-de-en calendar
  mate-backgrounds
  libgtest-dev libgmock-dev googletest libbenchmark-dev libxapian-dev
  fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra
  xvfb xauth
  openssl ca-certificates
  desktop-file-utils appstream librsvg2-bin libgtk-3-bin man-db libxml2-utils file shared-mime-info
  poppler-utils
  strace python3
  openbox xdotool x11-utils procps
  dbus at-spi2-core python3-pyatspi
)
# Fuzzing (scripts/fuzz.sh) only: clang with libFuzzer. The test command replays
# the fuzzing fixtures without it.
if [ "${FOLIANTO_SETUP_FUZZ:-0}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq </dev/null
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
