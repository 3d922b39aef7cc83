#!/usr/bin/env bash
# Builds Farovane 2 with its tests twice, as it ships and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test of both builds through ctest on a private
# X server (Xvfb) with the openbox window manager, both started and stopped here. Before that it
# runs every fuzz target for a few seconds (bench/fuzz.sh) and fails on any crash they find.
# Arguments are passed to ctest (e.g. -R test_tabs); a run picked that way skips the fuzzing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/ensure-deps.sh"
jobs=$(nproc)

cmake -S "$root" -B "$root/build-tests" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFAROVANE_TESTS=ON >/dev/null
cmake --build "$root/build-tests" -j "$jobs"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFAROVANE_TESTS=ON \
  -DFAROVANE_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j "$jobs"

status=0
# --- Fuzz smoke test: each parser of outside input a few seconds under libFuzzer, from its seed
# corpus (its own clang build tree, build-fuzz; no X server needed). First, so that ctest's
# summary closes the output.
if [ $# -eq 0 ]; then
  echo "=== fuzz smoke test"
  "$root/bench/fuzz.sh" 3 || status=1
fi

"$root/scripts/with-x.sh" "$root/scripts/ctest-builds.sh" "$@" || status=1
exit $status
