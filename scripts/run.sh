#!/usr/bin/env bash
# Sets up, builds (Release), builds the sample library once and starts the
# desktop program on it with a settings file of its own: the user's own
# settings (~/.config/Quillon/Tessaro4.conf) and documents stay untouched.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release </dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" </dev/null

library="$PWD/build/samples"
bash samples/build-samples.sh "$library"

# Installation folder = the sample library; the user folders lie beside it.
user="$PWD/build/samples-user"
mkdir -p "$user"
config="$user/Tessaro4.conf"
if [ ! -f "$config" ]; then
  cat > "$config" <<CONF
[Global]
HDPath=$library/
NotesPath=$user/Notizen/
MarkerPath=$user/Stellen/
ThemesPath=$user/Themen/
AuswahlPath=$user/Auswahlen/
CONF
fi
export FOLIANTO_CONFIG="$config"

# Without a display (a server, a container) the program still starts, in a virtual one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a build/bin/folianto "$@"
fi
exec build/bin/folianto "$@"
