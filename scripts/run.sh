#!/usr/bin/env bash
# Set up, build the three programs (not the tests: scripts/test.sh builds those), lay out a
# program folder (program/) and start the launcher there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --build build -j"$(nproc)" --target PALVEX PALVEX_02 PURGEX

bash scripts/layout.sh build/bin program

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Palvex needs a graphical display (X11), and none was found (DISPLAY is not set)."
  echo "The programs are ready in $(pwd)/program; start ./PALVEX there from a desktop session."
  exit 1
fi
cd program && exec ./PALVEX
