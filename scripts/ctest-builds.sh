#!/usr/bin/env bash
# Runs ctest in the normal and the sanitizer build; fails when either fails.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for build in build-tests build-asan; do
  echo "=== ctest in $build"
  (cd "$root/$build" && ctest --output-on-failure -j "$(nproc)" "$@") || status=1
done
exit $status
