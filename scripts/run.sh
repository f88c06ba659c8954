#!/usr/bin/env bash
# Sets up, builds (Release) and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release </dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" </dev/null

# Without a display (a server, a container) the program still starts, in a virtual one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a build/bin/folianto "$@"
fi
exec build/bin/folianto "$@"
