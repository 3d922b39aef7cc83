#!/usr/bin/env bash
# Builds the benchmarks and runs every one of them in one run on a private X server with a
# window manager; prints the results as Markdown and keeps them in build-bench/bench-results.md.
# Usage: bench/run.sh [rounds] [idle seconds] [leak selections]
#   rounds: start-up rounds and chart rounds (default 15); idle seconds: the idle CPU window
#   (default 30); leak selections: tab selections of the memory-growth run (default 1000).
# The full run takes about seven minutes after the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"

if [ "${1:-}" != "--under-x" ]; then
  "$root/scripts/ensure-deps.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFAROVANE_BENCH=ON >/dev/null
  cmake --build "$build"
  exec "$root/scripts/with-x.sh" bash "$0" --under-x "$@"
fi
shift
rounds="${1:-15}" idle="${2:-30}" leak="${3:-1000}"
results="$build/bench-results.md"
started=$(date +%s)
{
  echo "## Results of \`bench/run.sh $rounds $idle $leak\`"
  echo
  echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "- commit: $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
  echo "- machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'),"\
       "$(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo) RAM; load average at start" \
       "$(cut -d' ' -f1-3 /proc/loadavg)"
  echo "- software: Qt $(qtpaths6 --qt-version 2>/dev/null || echo '?'), Xvfb + openbox, Release build"
  echo
  python3 "$root/bench/bench_startup.py" "$build" "$rounds" "$idle"
  python3 "$root/bench/bench_charts.py" "$build" "$rounds" "$leak"
  echo "### How long the PDF viewer keeps the UI thread busy with dense pages (bench/pdf_render_bench.cpp)"
  echo
  echo '```'
  "$build/bench/pdf_render_bench" 5 2>/dev/null
  echo '```'
  echo
  echo "Whole run: $(( $(date +%s) - started )) s; load average at the end $(cut -d' ' -f1-3 /proc/loadavg)."
} | tee "$results"
