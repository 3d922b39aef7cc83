#!/usr/bin/env bash
# Builds the benchmarks and runs them on a private X server with a window manager.
# Usage: bench/run.sh [rounds] [idle seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/ensure-deps.sh"
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFAROVANE_BENCH=ON >/dev/null
cmake --build "$build"
"$root/scripts/with-x.sh" python3 "$root/bench/bench_startup.py" "$build" "${1:-15}" "${2:-30}"
