#!/usr/bin/env bash
# Builds Farovane 2 and starts it from its application folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/ensure-deps.sh"
build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target farovane2
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: Farovane 2 is a desktop program and needs an X11 desktop session." >&2
  echo "Run this command again from a terminal inside your desktop, or start it on a virtual" >&2
  echo "display with:  xvfb-run -a $build/farovane2/farovane2" >&2
  exit 1
fi
# Farovane 2 keeps itself on top and sets its own opacity, which only X11 allows:
# on a Wayland desktop it runs through XWayland.
if [ -n "${WAYLAND_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then export QT_QPA_PLATFORM=xcb; fi
exec "$build/farovane2/farovane2"
