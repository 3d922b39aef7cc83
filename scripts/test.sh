#!/usr/bin/env bash
# Builds Farovane 2 with its tests and runs every test through ctest on a private X server
# (Xvfb) with the openbox window manager, both started and stopped here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/ensure-deps.sh"
build="$root/build-tests"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFAROVANE_TESTS=ON >/dev/null
cmake --build "$build"
cd "$build"
exec "$root/scripts/with-x.sh" ctest --output-on-failure -j "$(nproc)" "$@"
